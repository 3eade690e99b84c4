// The vault's screens at a narrow and a wide width, as PNGs under
// test-output/gallery for review.
#include "documents_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class DocumentsGallery : public DocumentsTest {
 protected:
  // Four documents uploaded a minute apart, with a long name, a very small file and one entry
  // without a date or notes, to show how the layouts cope.
  void seed() {
    addDoc("Chase checking statement May 2025 with a rather long file name.pdf", "bank_statement", 245'000,
           nyMs(2025, 5, 31));
    addDoc("dinner receipt.jpg", "receipt", 1536, nyMs(2025, 6, 1));
    addDoc("2024 federal return.pdf", "tax_return", 880'000, nyMs(2025, 4, 12), QString("Filed electronically."));
    addDoc("lunch.jpg", "receipt", 300);
  }
  void shootAt(int width, const QString& name, const std::function<QWidget*()>& open) {
    // The old window goes first, so each picture starts without earlier pages or dialogs. The
    // width is added to the name, as in documents_list_390.
    window.reset();
    shown(width, 720);
    QWidget* page = open();
    settle();
    saveGalleryShot(window.get(), QString("documents_%1_%2").arg(name).arg(width));
    (void)page;
  }
};

}  // namespace

TEST_F(DocumentsGallery, Screens) {
  seed();
  // With the newest upload first, index 1 is the third document stored, the tax return, which is
  // the one seeded with notes. Adding a document at the end of seed() would shift this.
  const QString withNotes = dao().allDocuments()[1].id;
  for (int width : {390, 1000}) {
    shootAt(width, "add_empty", [&] { return push(new AddDocumentScreen); });
    shootAt(width, "add_with_file", [&] {
      auto* s = push(new AddDocumentScreen);
      // The answer is queued before pickFile() asks for a file.
      dialogs.answer(writeFile("Quarterly brokerage statement for the joint account.pdf", 1'400'000));
      s->pickFile();
      settle();
      // The file is taken in asynchronously, and the picture should show the form with it
      // attached.
      EXPECT_TRUE(waitFor([&] { return s->hasFile(); }));
      return s;
    });
    shootAt(width, "list", [&] { return push(new FinancialDocumentsScreen); });
    shootAt(width, "detail", [&] { return push(new DocumentDetailScreen(withNotes)); });
    shootAt(width, "detail_editing", [&] {
      auto* d = push(new DocumentDetailScreen(withNotes));
      d->startEditing();
      return d;
    });
    shootAt(width, "date_dialog", [&] {
      auto* s = push(new AddDocumentScreen);
      s->pickDate();
      return s;
    });
  }
  // Emptying the vault comes last, because the detail pictures above need the seeded rows.
  for (const DocumentFile& d : dao().allDocuments()) dao().softDeleteDocument(d.id);
  for (int width : {390, 1000}) shootAt(width, "list_empty", [&] { return push(new FinancialDocumentsScreen); });
}
