pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// Old supplier bills: one of the supplier questions (SupplierLanePage with its page kind).
SupplierLanePage { objectName: "PayablesOlderBillsScreen"; page: "olderBills" }
