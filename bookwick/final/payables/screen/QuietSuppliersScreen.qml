pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// Suppliers gone quiet: one of the supplier questions (SupplierLanePage with its page kind).
SupplierLanePage { objectName: "QuietSuppliersScreen"; page: "quiet" }
