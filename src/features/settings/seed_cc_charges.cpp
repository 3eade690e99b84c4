/*
 * Fills the database with a fixed history of credit card charges, payments and matching bank
 * expenses, all dated relative to today. One table holds the charges and a second the payments of
 * the closed cycles; compile-time checks tie the two together, so an edited amount that breaks a
 * total stops the build. seedCcCharges walks the charge table once, in order, inserts each row and
 * settles a group as soon as its last row is in, which is why rows of one card and cycle must stay
 * next to each other. Rows of the open cycle get their standing from seedChargePlace, which reads
 * the card's stored due day, so the card rows have to be in the database first.
 */
#include "features/settings/seed_cc_charges.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/system_categories.h"
#include "core/schedule/card_standing.h"
#include "core/schedule/schedule_dates.h"
#include "features/settings/seed_data_service.h"

namespace cw {

namespace {

// In insertion order.
enum class Card { sapphire, citi, amazon, autozone, onepay, discover };
// Local labels that keep the table short; categoryId turns them into database ids. Gas covers
// transport in general, so rides and flights in the table carry it too.
enum class Cat { Dining, Entertainment, Bills, Gas, Grocery, PersonalCare, Shopping };

// A cycle of 1..3 is paid; 0 is billed, -1 pending.
struct Charge {
  // Rows are grouped by card and, within a card, by cycle. The loop in seedCcCharges finds the end
  // of a group by comparing a row with the next one, so a row placed outside its group would split
  // that group and have its payment made twice.
  Card card;
  // Cycles 1 to 3 each have a row in kPayments. For 0 the table only says that the cycle is open:
  // seedChargePlace decides at run time whether the charge ends up paid, billed or pending.
  int cycle;
  // Days back from today, so a larger number is an older charge. Rows need not be sorted by it
  // within a group, since grouping looks at card and cycle alone.
  int day;
  const char* merchant;
  // Whole cents, so the sums checked at compile time are exact; the value is divided by 100.0 only
  // when it is handed to the database layer.
  int cents;
  Cat category;
};

// Free amounts are chosen so that every cycle and group adds up to its total
// (checked below); recurring prices stay fixed.
constexpr Charge kCharges[] = {
    {Card::sapphire, 1, 115, "Starbucks", 809, Cat::Dining},
    {Card::sapphire, 1, 110, "McDonald's", 1370, Cat::Dining},
    {Card::sapphire, 1, 105, "Panera Bread", 1992, Cat::Dining},
    {Card::sapphire, 1, 100, "Texas Roadhouse", 7720, Cat::Dining},
    {Card::sapphire, 1, 95, "Olive Garden", 6724, Cat::Dining},
    {Card::sapphire, 1, 93, "YouTube Premium", 1399, Cat::Entertainment},
    {Card::sapphire, 2, 88, "Shake Shack", 2769, Cat::Dining},
    {Card::sapphire, 2, 84, "Panda Express", 1846, Cat::Dining},
    {Card::sapphire, 2, 80, "Five Guys", 2506, Cat::Dining},
    {Card::sapphire, 2, 75, "Chipotle", 1978, Cat::Dining},
    {Card::sapphire, 2, 72, "YouTube Premium", 1399, Cat::Entertainment},
    {Card::sapphire, 2, 70, "Lyft", 3165, Cat::Gas},
    {Card::sapphire, 2, 68, "Applebee's", 5539, Cat::Dining},
    {Card::sapphire, 2, 66, "Starbucks", 857, Cat::Dining},
    {Card::sapphire, 3, 62, "Uber", 3395, Cat::Gas},
    {Card::sapphire, 3, 60, "YouTube Premium", 1399, Cat::Entertainment},
    {Card::sapphire, 3, 58, "Chick-fil-A", 1852, Cat::Dining},
    {Card::sapphire, 3, 55, "Chipotle", 2315, Cat::Dining},
    {Card::sapphire, 3, 52, "Starbucks", 1003, Cat::Dining},
    {Card::sapphire, 3, 48, "Marriott Hotel - Pre-trip", 21300, Cat::Bills},
    {Card::sapphire, 3, 45, "Delta Airlines - Tickets", 74200, Cat::Gas},
    {Card::sapphire, 0, 32, "Walt Disney World - Park Tickets", 168500, Cat::Entertainment},
    {Card::sapphire, 0, 32, "Disney Springs Restaurant", 12745, Cat::Dining},
    {Card::sapphire, 0, 32, "Disney Character Merchandise", 31240, Cat::Shopping},
    {Card::sapphire, 0, 32, "Shell - I-4 Orlando FL", 6820, Cat::Gas},
    {Card::sapphire, 0, 35, "EPCOT Food & Wine Festival", 14375, Cat::Dining},
    {Card::sapphire, 0, 34, "Disney BoardWalk Inn", 38900, Cat::Bills},
    {Card::sapphire, 0, 33, "Universal Studios Tickets", 24700, Cat::Entertainment},
    {Card::sapphire, 0, 31, "Uber - Orlando Airport", 6508, Cat::Gas},
    {Card::sapphire, 0, 28, "YouTube Premium", 1399, Cat::Entertainment},
    {Card::sapphire, 0, 25, "Texas Roadhouse", 8406, Cat::Dining},
    {Card::sapphire, 0, 22, "Chipotle", 2034, Cat::Dining},
    {Card::sapphire, 0, 18, "Shake Shack", 2847, Cat::Dining},
    {Card::sapphire, 0, 15, "Airbnb", 18500, Cat::Bills},
    {Card::sapphire, 0, 12, "Starbucks", 881, Cat::Dining},
    {Card::sapphire, 0, 8, "Uber Eats", 4339, Cat::Dining},
    {Card::sapphire, -1, 3, "Uber Eats", 3487, Cat::Dining},
    {Card::sapphire, -1, 2, "Starbucks", 708, Cat::Dining},
    {Card::sapphire, -1, 1, "Southwest Airlines", 23400, Cat::Gas},
    {Card::citi, 1, 115, "Old Navy", 7433, Cat::Shopping},
    {Card::citi, 1, 110, "Kohl's", 9227, Cat::Shopping},
    {Card::citi, 1, 105, "Target", 10893, Cat::Shopping},
    {Card::citi, 1, 100, "Spotify", 999, Cat::Entertainment},
    {Card::citi, 1, 97, "Planet Fitness", 2499, Cat::Bills},
    {Card::citi, 1, 95, "TJ Maxx", 8202, Cat::Shopping},
    {Card::citi, 1, 92, "Hulu", 799, Cat::Entertainment},
    {Card::citi, 2, 88, "Ross", 3792, Cat::Shopping},
    {Card::citi, 2, 85, "Spotify", 999, Cat::Entertainment},
    {Card::citi, 2, 82, "Planet Fitness", 2499, Cat::Bills},
    {Card::citi, 2, 80, "Hulu", 799, Cat::Entertainment},
    {Card::citi, 2, 78, "HomeGoods", 7181, Cat::Shopping},
    {Card::citi, 2, 75, "Burlington", 4922, Cat::Shopping},
    {Card::citi, 2, 72, "Macy's", 8875, Cat::Shopping},
    {Card::citi, 2, 68, "Spotify", 999, Cat::Entertainment},
    {Card::citi, 2, 65, "Planet Fitness", 2499, Cat::Bills},
    {Card::citi, 3, 62, "Gap", 8108, Cat::Shopping},
    {Card::citi, 3, 60, "Hulu", 799, Cat::Entertainment},
    {Card::citi, 3, 58, "Spotify", 999, Cat::Entertainment},
    {Card::citi, 3, 55, "Dick's Sporting Goods", 11327, Cat::Shopping},
    {Card::citi, 3, 52, "Planet Fitness", 2499, Cat::Bills},
    {Card::citi, 3, 50, "Bath & Body Works", 4531, Cat::Shopping},
    {Card::citi, 3, 45, "Kohl's", 8584, Cat::Shopping},
    {Card::citi, 3, 42, "Costco", 23460, Cat::Shopping},
    {Card::citi, 0, 38, "Best Buy - Smart TV 55in", 64999, Cat::Shopping},
    {Card::citi, 0, 38, "Newegg - GPU RTX 4060", 32499, Cat::Shopping},
    {Card::citi, 0, 38, "Best Buy - HDMI Cables", 3499, Cat::Shopping},
    {Card::citi, 0, 28, "Wayfair - Sofa Sectional", 89900, Cat::Shopping},
    {Card::citi, 0, 28, "Home Depot Online - Tools", 15620, Cat::Shopping},
    {Card::citi, 0, 35, "Planet Fitness", 2499, Cat::Bills},
    {Card::citi, 0, 33, "Hulu", 799, Cat::Entertainment},
    {Card::citi, 0, 30, "Macy's", 11233, Cat::Shopping},
    {Card::citi, 0, 27, "Spotify", 999, Cat::Entertainment},
    {Card::citi, 0, 22, "TJ Maxx", 6536, Cat::Shopping},
    {Card::citi, 0, 20, "Planet Fitness", 2499, Cat::Bills},
    {Card::citi, 0, 18, "Hulu", 799, Cat::Entertainment},
    {Card::citi, 0, 15, "Old Navy", 5923, Cat::Shopping},
    {Card::citi, 0, 12, "Spotify", 999, Cat::Entertainment},
    {Card::citi, 0, 8, "HomeGoods", 9088, Cat::Shopping},
    {Card::citi, 0, 5, "Planet Fitness", 2499, Cat::Bills},
    {Card::citi, -1, 3, "Target", 8914, Cat::Shopping},
    {Card::citi, -1, 2, "Amazon Marketplace", 4405, Cat::Shopping},
    {Card::citi, -1, 1, "Hulu", 799, Cat::Entertainment},
    {Card::amazon, 1, 200, "Amazon - Air Fryer", 7889, Cat::Shopping},
    {Card::amazon, 1, 195, "Amazon - Books Set", 3989, Cat::Shopping},
    {Card::amazon, 1, 190, "Amazon Fresh - Thanksgiving", 14182, Cat::Grocery},
    {Card::amazon, 1, 185, "Amazon - Instant Pot", 8775, Cat::Shopping},
    {Card::amazon, 1, 182, "Amazon Prime", 1499, Cat::Bills},
    {Card::amazon, 1, 178, "Amazon - LEGO Technic", 7001, Cat::Shopping},
    {Card::amazon, 1, 174, "Whole Foods Market - Holiday", 18745, Cat::Grocery},
    {Card::amazon, 2, 165, "Amazon - LEGO Millennium Falcon", 44999, Cat::Shopping},
    {Card::amazon, 2, 165, "Amazon - Barbie Dreamhouse", 12999, Cat::Shopping},
    {Card::amazon, 2, 165, "Amazon - Gift Wrap Bundle", 1299, Cat::Shopping},
    {Card::amazon, 2, 160, "Amazon - iPad Air 11in", 59999, Cat::Shopping},
    {Card::amazon, 2, 160, "Amazon - Apple Watch SE", 21999, Cat::Shopping},
    {Card::amazon, 2, 155, "Amazon - Zelda Tears of the Kingdom", 5999, Cat::Entertainment},
    {Card::amazon, 2, 155, "Amazon - Mario Kart 8 Deluxe", 4999, Cat::Entertainment},
    {Card::amazon, 2, 162, "Amazon - Hot Wheels 20-Pack", 3499, Cat::Shopping},
    {Card::amazon, 2, 158, "Amazon - Sony Headphones", 24999, Cat::Shopping},
    {Card::amazon, 2, 152, "Amazon Prime", 1499, Cat::Bills},
    {Card::amazon, 2, 148, "Amazon - Gift Cards", 15000, Cat::Shopping},
    {Card::amazon, 2, 145, "Whole Foods Market - Xmas Prep", 14320, Cat::Grocery},
    {Card::amazon, 3, 140, "Amazon - Exchange Item", 4412, Cat::Shopping},
    {Card::amazon, 3, 135, "Amazon Fresh - New Year", 11975, Cat::Grocery},
    {Card::amazon, 3, 132, "Amazon Prime", 1499, Cat::Bills},
    {Card::amazon, 3, 128, "Amazon - Office Supplies", 6051, Cat::Shopping},
    {Card::amazon, 3, 125, "Whole Foods Market", 13866, Cat::Grocery},
    {Card::amazon, 3, 120, "Amazon - Household Items", 7815, Cat::Shopping},
    {Card::amazon, 3, 115, "Amazon Fresh", 10715, Cat::Grocery},
    {Card::amazon, 3, 112, "Amazon - Spring Prep", 6933, Cat::Shopping},
    {Card::amazon, 0, 80, "Amazon - Spring Decor", 4872, Cat::Shopping},
    {Card::amazon, 0, 75, "Amazon Fresh", 8628, Cat::Grocery},
    {Card::amazon, 0, 72, "Amazon Prime", 1499, Cat::Bills},
    {Card::amazon, 0, 65, "Whole Foods Market", 11166, Cat::Grocery},
    {Card::amazon, 0, 60, "Amazon - Garden Tools", 6598, Cat::Shopping},
    {Card::amazon, 0, 55, "Amazon - Vitamins", 2944, Cat::Shopping},
    {Card::amazon, 0, 50, "Amazon Fresh", 8628, Cat::Grocery},
    {Card::amazon, 0, 45, "Amazon - Kindle Books", 1827, Cat::Entertainment},
    {Card::amazon, 0, 40, "Whole Foods Market", 11166, Cat::Grocery},
    {Card::amazon, 0, 38, "Amazon Prime", 1499, Cat::Bills},
    {Card::amazon, 0, 32, "Amazon - Cleaning Supplies", 3451, Cat::Shopping},
    {Card::amazon, 0, 25, "Amazon Fresh", 8628, Cat::Grocery},
    {Card::amazon, 0, 20, "Amazon - Summer Clothes", 15678, Cat::Shopping},
    {Card::amazon, 0, 15, "Amazon - Phone Case", 1929, Cat::Shopping},
    {Card::amazon, 0, 10, "Whole Foods Market", 11166, Cat::Grocery},
    {Card::amazon, 0, 5, "Amazon Fresh", 8629, Cat::Grocery},
    {Card::amazon, -1, 3, "Amazon - Outdoor Furniture", 29999, Cat::Shopping},
    {Card::amazon, -1, 2, "Amazon Fresh", 7845, Cat::Grocery},
    {Card::autozone, 1, 175, "AutoZone - Engine Rebuild Kit", 89245, Cat::Gas},
    {Card::autozone, 1, 175, "AutoZone - Timing Chain Kit", 32467, Cat::Gas},
    {Card::autozone, 1, 173, "Finance Charge - Synchrony", 3872, Cat::Bills},
    {Card::autozone, 1, 170, "AutoZone - Oil Pan Gasket Set", 4514, Cat::Gas},
    {Card::autozone, 1, 168, "AutoZone - Engine Oil 10qt", 7700, Cat::Gas},
    {Card::autozone, 1, 165, "AutoZone - Air Filter Premium", 3717, Cat::Gas},
    {Card::autozone, 1, 162, "Finance Charge - Synchrony", 4135, Cat::Bills},
    {Card::autozone, 1, 160, "AutoZone - Spark Plugs 8-Pack", 6107, Cat::Gas},
    {Card::autozone, 1, 157, "AutoZone - Valve Cover Gasket", 5177, Cat::Gas},
    {Card::autozone, 2, 145, "AutoZone - Brake Calipers Pair", 44588, Cat::Gas},
    {Card::autozone, 2, 145, "AutoZone - Brake Rotors Pair", 31245, Cat::Gas},
    {Card::autozone, 2, 145, "AutoZone - Brake Pads Premium", 8999, Cat::Gas},
    {Card::autozone, 2, 142, "Finance Charge - Synchrony", 4380, Cat::Bills},
    {Card::autozone, 2, 140, "AutoZone - Struts Front Pair", 26798, Cat::Gas},
    {Card::autozone, 2, 138, "AutoZone - Shocks Rear Pair", 18999, Cat::Gas},
    {Card::autozone, 2, 132, "Finance Charge - Synchrony", 4522, Cat::Bills},
    {Card::autozone, 2, 128, "AutoZone - Alignment Tool Kit", 8653, Cat::Gas},
    {Card::autozone, 2, 124, "AutoZone - Lug Nut Socket Set", 3111, Cat::Gas},
    {Card::autozone, 2, 120, "Finance Charge - Synchrony", 3995, Cat::Bills},
    {Card::autozone, 3, 115, "AutoZone - Alternator", 18999, Cat::Gas},
    {Card::autozone, 3, 112, "Finance Charge - Synchrony", 4260, Cat::Bills},
    {Card::autozone, 3, 110, "AutoZone - Serpentine Belt", 3432, Cat::Gas},
    {Card::autozone, 3, 108, "AutoZone - Battery 800 CCA", 15999, Cat::Gas},
    {Card::autozone, 3, 104, "Finance Charge - Synchrony", 4410, Cat::Bills},
    {Card::autozone, 3, 100, "AutoZone - Radiator", 23499, Cat::Gas},
    {Card::autozone, 3, 96, "AutoZone - Coolant 1gal x4", 5230, Cat::Gas},
    {Card::autozone, 3, 93, "Finance Charge - Synchrony", 4088, Cat::Bills},
    {Card::autozone, 3, 92, "AutoZone - Thermostat Kit", 2941, Cat::Gas},
    {Card::autozone, 0, 85, "AutoZone - Transmission Fluid", 5030, Cat::Gas},
    {Card::autozone, 0, 82, "Finance Charge - Synchrony", 4475, Cat::Bills},
    {Card::autozone, 0, 78, "AutoZone - CV Axle Front", 13518, Cat::Gas},
    {Card::autozone, 0, 74, "AutoZone - Wheel Bearing Kit", 9327, Cat::Gas},
    {Card::autozone, 0, 70, "Finance Charge - Synchrony", 3920, Cat::Bills},
    {Card::autozone, 0, 65, "AutoZone - Power Steering Pump", 12470, Cat::Gas},
    {Card::autozone, 0, 60, "AutoZone - Fuel Filter", 3039, Cat::Gas},
    {Card::autozone, 0, 56, "Finance Charge - Synchrony", 4199, Cat::Bills},
    {Card::autozone, 0, 52, "AutoZone - O2 Sensor", 6183, Cat::Gas},
    {Card::autozone, 0, 48, "AutoZone - MAF Sensor", 11422, Cat::Gas},
    {Card::autozone, 0, 44, "Finance Charge - Synchrony", 3872, Cat::Bills},
    {Card::autozone, 0, 40, "AutoZone - TPMS Sensor Set x4", 15614, Cat::Gas},
    {Card::autozone, 0, 35, "AutoZone - Cabin Air Filter", 2305, Cat::Gas},
    {Card::autozone, 0, 30, "Finance Charge - Synchrony", 4135, Cat::Bills},
    {Card::autozone, 0, 25, "AutoZone - Wiper Blades Set", 3773, Cat::Gas},
    {Card::autozone, 0, 20, "AutoZone - Motor Oil 5qt Syn", 3563, Cat::Gas},
    {Card::autozone, 0, 14, "Finance Charge - Synchrony", 4380, Cat::Bills},
    {Card::autozone, 0, 10, "AutoZone - Brake Fluid", 1258, Cat::Gas},
    {Card::autozone, 0, 6, "AutoZone - Coolant Top-Off", 1677, Cat::Gas},
    {Card::autozone, -1, 3, "AutoZone - Exhaust Gasket Set", 2927, Cat::Gas},
    {Card::autozone, -1, 2, "Finance Charge - Synchrony", 4522, Cat::Bills},
    {Card::onepay, 1, 98, "Walmart Supercenter - Groceries", 13824, Cat::Grocery},
    {Card::onepay, 1, 98, "Walmart Pharmacy - Prescriptions", 2383, Cat::Grocery},
    {Card::onepay, 1, 95, "Walmart Supercenter - Gas", 4576, Cat::Gas},
    {Card::onepay, 1, 92, "Walmart - Household Supplies", 5911, Cat::Shopping},
    {Card::onepay, 1, 88, "Walmart Supercenter - Groceries", 13824, Cat::Grocery},
    {Card::onepay, 1, 85, "Walmart Supercenter - School Supplies", 7055, Cat::Shopping},
    {Card::onepay, 1, 82, "Walmart - Electronics", 18018, Cat::Shopping},
    {Card::onepay, 1, 80, "Walmart Supercenter - Groceries", 13823, Cat::Grocery},
    {Card::onepay, 2, 75, "Walmart Supercenter - Groceries", 16167, Cat::Grocery},
    {Card::onepay, 2, 72, "Walmart Supercenter - Gas", 5352, Cat::Gas},
    {Card::onepay, 2, 68, "Walmart - Kitchen Items", 6467, Cat::Shopping},
    {Card::onepay, 2, 65, "Walmart Supercenter - Groceries", 16167, Cat::Grocery},
    {Card::onepay, 2, 62, "Walmart Pharmacy - Vitamins", 2676, Cat::Grocery},
    {Card::onepay, 2, 58, "Walmart Supercenter - Groceries", 16167, Cat::Grocery},
    {Card::onepay, 2, 55, "Walmart - Pet Supplies", 6245, Cat::Shopping},
    {Card::onepay, 3, 50, "Walmart Supercenter - Groceries", 14653, Cat::Grocery},
    {Card::onepay, 3, 48, "Walmart - Home Decor", 6872, Cat::Shopping},
    {Card::onepay, 3, 48, "Walmart Supercenter - Auto", 8489, Cat::Gas},
    {Card::onepay, 3, 45, "Walmart Supercenter - Gas", 4851, Cat::Gas},
    {Card::onepay, 3, 42, "Walmart Supercenter - Groceries", 14653, Cat::Grocery},
    {Card::onepay, 3, 38, "Walmart Supercenter - Groceries", 14653, Cat::Grocery},
    {Card::onepay, 3, 35, "Walmart - Clothing", 7276, Cat::Shopping},
    {Card::onepay, 3, 32, "Walmart Supercenter - Groceries", 14653, Cat::Grocery},
    {Card::onepay, 3, 30, "Walmart Pharmacy - Rx Refill", 1819, Cat::Grocery},
    {Card::onepay, 0, 120, "Walmart Layaway - Christmas Electronics & Gifts", 120000, Cat::Shopping},
    {Card::onepay, 0, 26, "Walmart Supercenter - Groceries", 18747, Cat::Grocery},
    {Card::onepay, 0, 24, "Walmart Supercenter - Gas", 6206, Cat::Gas},
    {Card::onepay, 0, 21, "Walmart - BBQ Supplies", 8275, Cat::Shopping},
    {Card::onepay, 0, 18, "Walmart Supercenter - Groceries", 18747, Cat::Grocery},
    {Card::onepay, 0, 16, "Walmart - Garden & Lawn", 11119, Cat::Shopping},
    {Card::onepay, 0, 14, "Walmart Pharmacy - Rx Refill", 2327, Cat::Grocery},
    {Card::onepay, 0, 12, "Walmart Supercenter - Groceries", 18747, Cat::Grocery},
    {Card::onepay, 0, 10, "Walmart Supercenter - Gas", 6206, Cat::Gas},
    {Card::onepay, 0, 8, "Walmart - Back to School", 11895, Cat::Shopping},
    {Card::onepay, 0, 5, "Walmart Supercenter - Groceries", 18748, Cat::Grocery},
    {Card::onepay, -1, 3, "Walmart Supercenter - Groceries", 16733, Cat::Grocery},
    {Card::onepay, -1, 2, "Walmart - Summer Items", 23499, Cat::Shopping},
    {Card::onepay, -1, 1, "Walmart Supercenter - Gas", 5840, Cat::Gas},
    {Card::discover, 1, 130, "AMC Theaters", 3843, Cat::Entertainment},
    {Card::discover, 1, 128, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 1, 125, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 1, 122, "Google Play", 1081, Cat::Entertainment},
    {Card::discover, 1, 118, "Great Clips", 3800, Cat::PersonalCare},
    {Card::discover, 1, 115, "Ulta Beauty", 5524, Cat::PersonalCare},
    {Card::discover, 1, 112, "Apple App Store", 840, Cat::Entertainment},
    {Card::discover, 1, 108, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 1, 105, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 2, 100, "AMC Theaters", 2692, Cat::Entertainment},
    {Card::discover, 2, 98, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 2, 95, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 2, 92, "Steam - Summer Sale", 4543, Cat::Entertainment},
    {Card::discover, 2, 88, "Regal Cinemas", 2356, Cat::Entertainment},
    {Card::discover, 2, 85, "Google Play", 757, Cat::Entertainment},
    {Card::discover, 2, 82, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 2, 78, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 2, 75, "Great Clips", 3800, Cat::PersonalCare},
    {Card::discover, 3, 70, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 3, 68, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 3, 65, "AMC Theaters", 3215, Cat::Entertainment},
    {Card::discover, 3, 62, "Sephora", 6228, Cat::PersonalCare},
    {Card::discover, 3, 60, "Apple App Store", 703, Cat::Entertainment},
    {Card::discover, 3, 58, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 3, 55, "GameStop", 5927, Cat::Entertainment},
    {Card::discover, 3, 52, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 3, 50, "Google Play", 904, Cat::Entertainment},
    {Card::discover, 3, 48, "Great Clips", 3800, Cat::PersonalCare},
    {Card::discover, 0, 45, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 0, 44, "AMC Theaters", 3778, Cat::Entertainment},
    {Card::discover, 0, 42, "Ulta Beauty", 5431, Cat::PersonalCare},
    {Card::discover, 0, 38, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 0, 35, "Google Play", 1063, Cat::Entertainment},
    {Card::discover, 0, 32, "Great Clips", 3800, Cat::PersonalCare},
    {Card::discover, 0, 30, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 0, 28, "Steam - Weekend Sale", 2834, Cat::Entertainment},
    {Card::discover, 0, 25, "AMC Theaters", 3778, Cat::Entertainment},
    {Card::discover, 0, 22, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 0, 18, "Regal Cinemas", 3306, Cat::Entertainment},
    {Card::discover, 0, 15, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, 0, 12, "Apple App Store", 826, Cat::Entertainment},
    {Card::discover, 0, 8, "Netflix", 1599, Cat::Entertainment},
    {Card::discover, 0, 5, "Sephora", 7321, Cat::PersonalCare},
    {Card::discover, -1, 3, "AMC Theaters", 3590, Cat::Entertainment},
    {Card::discover, -1, 2, "iCloud Storage", 299, Cat::Bills},
    {Card::discover, -1, 1, "Dollar General", 1570, Cat::Shopping},
};

// One payment on a card. Rows for cycles 1 to 3 come from kPayments; seedCcCharges also builds
// some on the fly with cycle 0, for open-cycle charges whose due date has passed.
struct SeedCardPayment {
  Card card;
  int cycle;
  // Days back from today, on the same scale as the day of a charge. It dates both the card payment
  // and the bank expense.
  int paidDay;
  // What is actually paid, which may be less than chargedCents. Only this amount reaches the
  // database; chargedCents serves the compile-time check.
  int cents;
  int chargedCents;  // what the cycle's charges add up to
};

// One row for each paid cycle of each card, eighteen in all. Most pay the cycle in full. The
// second amazon cycle pays 211511 of 211610 cents, 99 cents short, and the autozone cycles pay a
// flat 25000 cents against far larger totals, such as 156934. A new paid cycle in kCharges needs
// its own row here, because paymentFor has no other source for its amount and date.
constexpr SeedCardPayment kPayments[] = {
    {Card::sapphire, 1, 90, 20014, 20014},   {Card::sapphire, 2, 63, 20059, 20059},
    {Card::sapphire, 3, 40, 105464, 105464}, {Card::citi, 1, 89, 40052, 40052},
    {Card::citi, 2, 63, 32565, 32565},       {Card::citi, 3, 40, 60307, 60307},
    {Card::amazon, 1, 170, 62080, 62080},    {Card::amazon, 2, 143, 211511, 211610},
    {Card::amazon, 3, 108, 63266, 63266},    {Card::autozone, 1, 153, 25000, 156934},
    {Card::autozone, 2, 118, 25000, 155290}, {Card::autozone, 3, 88, 25000, 82858},
    {Card::onepay, 1, 78, 79414, 79414},     {Card::onepay, 2, 53, 69241, 69241},
    {Card::onepay, 3, 28, 87919, 87919},     {Card::discover, 1, 103, 18884, 18884},
    {Card::discover, 2, 73, 17944, 17944},   {Card::discover, 3, 46, 24573, 24573},
};

// Adds up one card's charges for one cycle by scanning the whole table. It is constexpr so that
// the checks below run during the build and cost nothing at run time. For sapphire cycle 1 it adds
// 809 + 1370 + 1992 + 7720 + 6724 + 1399 and gives 20014, the chargedCents of the first payment
// row. A pair with no rows gives 0.
constexpr int cycleCents(Card card, int cycle) {
  int sum = 0;
  // No early exit after the group: the sum does not depend on row order, unlike the grouping in
  // seedCcCharges.
  for (const Charge& c : kCharges)
    if (c.card == card && c.cycle == cycle) sum += c.cents;
  return sum;
}

// Compares chargedCents, not cents, so payments that are deliberately partial still pass. The
// check runs from payments to charges: a paid cycle that has charges but no payment row is not
// noticed here.
constexpr bool cyclesAddUp() {
  for (const SeedCardPayment& p : kPayments)
    if (cycleCents(p.card, p.cycle) != p.chargedCents) return false;
  // Reached only when each payment row matched its charges.
  return true;
}
// Changing a charge in cycles 1 to 3 means changing another charge of that cycle by the opposite
// amount, or updating chargedCents, and cents as well if the cycle is to stay paid in full.
static_assert(cyclesAddUp());
// Guards against a row dropped or added by accident. The count also feeds the result of
// seedCcCharges, which counts one for each charge inserted.
static_assert(std::size(kCharges) == 260);
// Cycles 0 and -1 have no payment row, so their totals are pinned here and in the lines below.
// Where a sum is written in parts, each part is a group of rows: 219305 is the four rows that open
// this card's cycle 0 (168500 + 12745 + 31240 + 6820) and 122889 is the eleven after them.
static_assert(cycleCents(Card::sapphire, 0) == 219305 + 122889 && cycleCents(Card::sapphire, -1) == 27595);
// 100997 is the three rows of day 38, 105520 the two large rows of day 28 (89900 + 15620), and
// 43873 the remaining everyday rows of the open cycle.
static_assert(cycleCents(Card::citi, 0) == 100997 + 105520 + 43873 && cycleCents(Card::citi, -1) == 14118);
// The pending part is two rows, 29999 + 7845 = 37844.
static_assert(cycleCents(Card::amazon, 0) == 108308 && cycleCents(Card::amazon, -1) == 37844);
// Finance charges are ordinary rows of the table, so they count toward these totals like purchases
// do: 2927 + 4522 = 7449 for the pending pair.
static_assert(cycleCents(Card::autozone, 0) == 114160 && cycleCents(Card::autozone, -1) == 7449);
// 120000 is the single layaway row of day 120, far older than the rest of this cycle; 121017 is
// the ten rows that follow it.
static_assert(cycleCents(Card::onepay, 0) == 120000 + 121017 && cycleCents(Card::onepay, -1) == 46072);
// The three pending rows give 3590 + 299 + 1570 = 5459.
static_assert(cycleCents(Card::discover, 0) == 37831 && cycleCents(Card::discover, -1) == 5459);

// Display name used in the description of the bank expense. The caller reads it as Latin-1, so a
// name with characters beyond that set would need another conversion there.
const char* cardText(Card card) {
  switch (card) {
    case Card::sapphire:
      return "Chase Sapphire Preferred";
    case Card::citi:
      return "Citi Double Cash";
    case Card::amazon:
      return "Amazon Prime Visa";
    case Card::autozone:
      return "AutoZone Synchrony";
    case Card::onepay:
      return "Walmart Rewards";
    case Card::discover:
      return "Discover it Cash Back";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler that warns
  // about unhandled enum values can point out a card added without a name.
  return "";
}

// Returns a reference into ids, so the result is valid only as long as that object lives. The
// callers here copy it into a field straight away.
const QString& cardId(const SeedIds& ids, Card card) {
  switch (card) {
    case Card::sapphire:
      return ids.sapphireId;
    case Card::citi:
      return ids.citiId;
    case Card::amazon:
      return ids.amazonCardId;
    case Card::autozone:
      return ids.autoZoneCardId;
    case Card::onepay:
      return ids.onePayCardId;
    // Breaks out to the final return rather than returning here, so that the function ends in a
    // valid reference on every path. A value outside the enum would therefore also give the
    // discover card.
    case Card::discover:
      break;
  }
  return ids.discoverCardId;
}

// Mixes two kinds of id: some categories have fixed ids, written here as text or taken from the
// system categories, while dining, personal care and shopping use the ids carried in SeedIds. It
// returns by value because several results are built on the spot and could not be returned by
// reference.
QString categoryId(const SeedIds& ids, Cat cat) {
  switch (cat) {
    case Cat::Dining:
      return ids.diningCatId;
    case Cat::Entertainment:
      return QStringLiteral("entertainment");
    case Cat::Bills:
      return QString::fromLatin1(category_id::kBillsFixed);
    case Cat::Gas:
      return QStringLiteral("gas-transport");
    case Cat::Grocery:
      return QStringLiteral("grocery-food");
    case Cat::PersonalCare:
      return ids.personalCareCatId;
    // Shares the final return with any value outside the enum, so shopping doubles as the
    // fallback.
    case Cat::Shopping:
      break;
  }
  return ids.shoppingCatId;
}

// Turns the cycle number into the stored status text. The loop calls it only for cycles other than
// 0, because open-cycle rows take their status from the schedule.
const char* statusOf(int cycle) { return cycle > 0 ? "paid" : cycle == 0 ? "billed" : "pending"; }

// The payment of a paid cycle, its charges marked paid, and the bank expense
// on the savings account that paid it.
void payCycle(AppDatabase& db, const SeedIds& ids, const SeedCardPayment& p, const QStringList& chargeIds) {
  // The amount is converted from cents to a decimal amount once, here, and the same value is used
  // for the card payment and the bank expense so the two agree.
  NewCcPayment payment;
  payment.cardId = cardId(ids, p.card);
  payment.paymentDate = SeedDataService::ms(p.paidDay);
  payment.amount = p.cents / 100.0;
  payment.allCleared = false;
  payment.reconciliationMethod = QStringLiteral("manual_amount");
  payment.sourceAccountId = ids.savingsId;
  payment.bankPaymentStatus = QStringLiteral("confirmed");
  // The one payment that gets a name of its own. Payments built for the open cycle carry cycle 0
  // and so do not match.
  if (p.card == Card::amazon && p.cycle == 2) payment.name = QStringLiteral("Christmas Shopping");
  CreditCardsDao& cards = creditCardsDao(db);
  // The payment goes in first because its id is what links the charges and the bank expense to it.
  // The charges must already be stored, since their ids come in as chargeIds.
  const QString paymentId = cards.insertPayment(payment);
  cards.markChargesPaid(chargeIds, paymentId);

  // The payment id ties the expense to the card payment, so the two records can be recognised as
  // the same money leaving the savings account.
  NewExpenseOptions o;
  o.ccPaymentId = paymentId;
  o.notes = QStringLiteral("Credit card payment");
  // Uses the category reserved for card payments instead of the categories of the charges, which
  // already carry their own on the card side.
  expensesDao(db).insertExpense(payment.amount, ids.savingsId, QString::fromLatin1(category_id::kCcPayments),
                                SeedDataService::ms(p.paidDay),
                                QStringLiteral("CC Payment - ") + QString::fromLatin1(cardText(p.card)), o);
}

// Linear search over a table of eighteen rows. Each card and cycle from 1 to 3 that occurs in
// kCharges has its row, so the loop finds a match for every call made here. The reference points
// into a constant with static lifetime and stays valid.
const SeedCardPayment& paymentFor(Card card, int cycle) {
  for (const SeedCardPayment& p : kPayments)
    if (p.card == card && p.cycle == cycle) return p;
  // Gives the function a value on every path; it is not a meaningful answer for an unknown pair,
  // as it is the first sapphire payment.
  return kPayments[0];
}

// The Citi subscriptions are flagged monthly whatever the detection made of them.
void flagCitiSubscriptions(AppDatabase& db, const SeedIds& ids) {
  // The placeholders are filled in order: the current time for last_modified, then the card id.
  // Merchants are matched by exact text, so renaming one of these three in kCharges means renaming
  // it here too. Hidden charges are left alone.
  db.customStatement(QStringLiteral("UPDATE cc_charges SET subscription_flag = 'monthly', last_modified = ? "
                                    "WHERE card_id = ? AND merchant IN ('Spotify', 'Planet Fitness', 'Hulu') "
                                    "AND is_hidden = 0"),
                     {nowMs(), ids.citiId}, {QStringLiteral("cc_charges")});
}

}  // namespace

// Decides where a charge stands by comparing its due date with today: a due date gone by means
// paid, the next one from today on means billed, a later one pending. With a due day of 15 and
// today the 10th of June, a charge due on 15 May is paid, one due on 15 June billed and one due on
// 15 July pending. Only reads the database.
SeedChargePlace seedChargePlace(AppDatabase& db, const QString& cardId, const QDate& chargeDay) {
  const QueryRows rows =
      db.customSelect(QStringLiteral("SELECT due_day, statement_day FROM credit_cards WHERE id = ?1"), {cardId});
  // Taken as a local date, like the charge day the loop passes in, so both sides of the comparison
  // use the same calendar.
  const QDate today = localDate(nowMs());
  // Empty both when the card is not found and when its due day is null, so one test below covers
  // the two cases.
  const std::optional<qint64> dueDay = rows.empty() ? std::nullopt : rows.front().integerOrNull(QStringLiteral("due_day"));
  // Without a due day there is no schedule to go by, so the charge counts as billed and the due
  // date stays null. Callers should read dueDate only when a due day is known; seedCcCharges uses
  // it just for the paid standing.
  if (!dueDay) return {SeedChargeStanding::billed, {}};
  // front() is fine here because a due day was found, which means there is a row. A null statement
  // day is passed on as an absent value, leaving the schedule code to work without it.
  const std::optional<qint64> closing = rows.front().integerOrNull(QStringLiteral("statement_day"));
  // Brought into 1 to 31 before narrowing to int, so a stored value out of range, say 0 or 45,
  // becomes 1 or 31 instead of reaching the date code.
  const int day = int(std::clamp<qint64>(*dueDay, 1, 31));
  const QDate due = schedule::cardDueDateOfCharge(
      day, closing ? std::optional<int>(int(std::clamp<qint64>(*closing, 1, 31))) : std::nullopt, chargeDay, false);
  // Strictly before today: a charge due today falls through to the next test and is still billed.
  if (due < today) return {SeedChargeStanding::paid, due};
  // Must come after the test for past dates. What is left is due today or later, and equality with
  // the nearest due date picks out the statement that is due next.
  if (due == schedule::cardDueDateOnOrAfter(day, today)) return {SeedChargeStanding::billed, due};
  return {SeedChargeStanding::pending, due};
}

// Inserts the whole table and returns the number of charges plus the number of card payments. That
// is 260 charges and 18 payments for the closed cycles, plus one for each due date already gone by
// on each card's open cycle, so the result depends on the day it runs. The bank expenses written
// by payCycle are not counted.
int seedCcCharges(AppDatabase& db, const SeedIds& ids) {
  CreditCardsDao& cards = creditCardsDao(db);
  const QDate today = localDate(nowMs());
  int count = 0;
  // Ids of the paid cycle being read, in table order. Emptied after each payment, so it never
  // holds charges of two cycles.
  QStringList cycleIds;
  // The open cycle's charges stand where the schedule places them: those
  // whose due date has gone by were paid on it, as a well-kept card is, those
  // on the statement due next are billed, and the later ones wait for their
  // statement. Nothing is left late.
  std::map<QDate, std::pair<QStringList, int>> paidOnDueDate;
  // Indexing rather than a range loop, because each step looks at the following row to see whether
  // its group ends.
  const size_t n = std::size(kCharges);
  for (size_t i = 0; i < n; ++i) {
    const Charge& c = kCharges[i];
    NewCcCharge charge;
    charge.amount = c.cents / 100.0;
    charge.cardId = cardId(ids, c.card);
    charge.chargeDate = SeedDataService::ms(c.day);
    charge.merchant = QString::fromUtf8(c.merchant);
    charge.categoryId = categoryId(ids, c.category);
    // Stays empty for cycles other than 0; the code below uses that to tell open-cycle rows from
    // those whose status is fixed by the table.
    std::optional<SeedChargePlace> place;
    if (c.cycle == 0) place = seedChargePlace(db, charge.cardId, localDate(charge.chargeDate));
    // An open-cycle charge that the schedule calls paid is first stored as billed. It becomes paid
    // when its card's open cycle ends and payCycle runs, since the payment it is linked to does
    // not exist yet.
    charge.status = place && place->standing == SeedChargeStanding::pending ? QStringLiteral("pending")
                    : place                                                 ? QStringLiteral("billed")
                                                                            : QString::fromLatin1(statusOf(c.cycle));
    const QString id = cards.insertCharge(charge);
    ++count;
    // Only rows of cycles 1 to 3 are collected here; paid rows of the open cycle are gathered by
    // due date instead.
    if (c.cycle > 0) cycleIds << id;
    if (place && place->standing == SeedChargeStanding::paid) {
      // The first charge for a due date creates an entry with no ids and 0 cents; later ones add
      // to it, so each due date gets a single payment. If charges of 4872 and 8628 cents fall due
      // on the same day, the entry ends at 13500 and is paid as 135.00.
      auto& [paidIds, cents] = paidOnDueDate[place->dueDate];
      paidIds << id;
      cents += c.cents;
    }

    // Tested first in each condition below, so that the last row is never compared with one past
    // the end of the table.
    const bool last = i + 1 == n;
    // A cycle ends when the next row has another card or another cycle. The sapphire row of day 93
    // is followed by one of cycle 2, so at that point the six ids gathered are paid with the 20014
    // cents of cycle 1.
    const bool cycleEnds = c.cycle > 0 && (last || kCharges[i + 1].card != c.card || kCharges[i + 1].cycle != c.cycle);
    if (cycleEnds) {
      payCycle(db, ids, paymentFor(c.card, c.cycle), cycleIds);
      // Without this the next payment would claim the charges of this cycle as well.
      cycleIds.clear();
      ++count;
    }
    // Same look-ahead for the open cycle. It fires on the last row with cycle 0, before the card's
    // pending rows are read, so all charges that can be in the map are already stored.
    const bool billedEnds = c.cycle == 0 && (last || kCharges[i + 1].card != c.card || kCharges[i + 1].cycle != 0);
    if (billedEnds) {
      // The map is ordered by date, so the payments are inserted from the oldest due date to the
      // newest. If no due date has gone by, nothing is paid.
      for (const auto& [due, paid] : paidOnDueDate) {
        // Builds a payment for the full sum, dated on the due date: with a due date of 5 June and
        // today 10 June, paidDay is 5. Being before today, the due date gives at least 1.
        payCycle(db, ids, {c.card, 0, int(due.daysTo(today)), paid.second, paid.second}, paid.first);
        ++count;
      }
      // The map is keyed by date alone, so entries left over would be paid again on the next card.
      paidOnDueDate.clear();
    }
    // Runs once, after the card's last row, pending ones included. Any earlier and the update
    // would miss subscription charges not yet inserted.
    if (c.card == Card::citi && (last || kCharges[i + 1].card != Card::citi)) flagCitiSubscriptions(db, ids);
  }
  return count;
}

}  // namespace cw
