pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// Supplier rates: one of the supplier questions (SupplierLanePage with its page kind).
SupplierLanePage { objectName: "SupplierRateChangeScreen"; page: "rate" }
