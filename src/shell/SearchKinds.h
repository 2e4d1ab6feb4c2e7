#pragma once

// The kinds of the unified search, shared by the shell's header and the search panel.
namespace SearchKind {
constexpr int kCustomers = 0;
constexpr int kSubscribers = 1;
constexpr int kCityCustomers = 2;
constexpr int kGrids = 3;
constexpr int kWorkLogs = 4;
constexpr int kWorkOrders = 5;
constexpr int kArrears = 6;
constexpr int kKnowledge = 7;
} // namespace SearchKind
