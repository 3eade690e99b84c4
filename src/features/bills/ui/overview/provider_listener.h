#pragma once

#include <QObject>
#include <functional>

#include "shared/utils/listener_list.h"

namespace cw {

class BillsOverviewProvider;

// Listens to the provider and runs `rebuild` once on the next turn of the
// event loop however many of its streams deliver in this one, and only
// while `owner` exists. Arrivals come in bursts at start and after a month
// step.
ListenerList::Id listenOncePerTurn(BillsOverviewProvider& provider, QObject* owner, std::function<void()> rebuild);

}  // namespace cw
