pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// Credit terms: one of the supplier questions (SupplierLanePage with its page kind).
SupplierLanePage { objectName: "SupplierTermsPaymentScreen"; page: "terms" }
