#pragma once

#include <QString>

// The values one screen hands to the customer and subscriber screens it opens,
// kept under the settings keys those screens have always read. Written and read
// through these names only, never through bare keys in two places.
namespace CustomerHandOver {

// The customer a card or list opens on ("custIdKey").
void storeCustomer(const QString& custId);
QString customer();

// The subscriber a card or list opens on ("servIdKey").
void storeSubscriber(const QString& servId);
QString subscriber();

// The section of a customer's or subscriber's card whose list opens ("myCustKey", "myServKey").
void storeCustomerSection(const QString& key);
QString customerSection();
void storeSubscriberSection(const QString& key);
QString subscriberSection();

// The product list chosen on a customer's list: its kind ("kproduct") and the
// product offer it shows, by its id ("prodSpecId").
void storeProductSpec(const QString& prodSpecId);
void storeProductKind(const QString& kind);
QString productKind();
QString productSpecId();

// Where a subscriber's card was opened from: the warning panel writes its mark
// ("isWaring"), the function menu an empty text ("isFromWarn").
void storeWarningMark(const QString& mark);
bool openedFromWarning();

// The subscribers of the signed-in person changed ("userChange"): the
// subscriber list loads afresh the next time it shows, once.
void markSubscribersChanged();
bool takeSubscribersChanged();

} // namespace CustomerHandOver
