pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Payables

// Customer and supplier: one of the supplier questions (SupplierLanePage with its page kind).
SupplierLanePage { objectName: "PartiesBothSidesScreen"; page: "parties" }
