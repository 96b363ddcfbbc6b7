pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// What suppliers billed us in a period: all suppliers with each one's net, or one supplier's entries.
Rectangle {
    id: page
    objectName: "supplierBillingScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string ledgerGuid
    property string supplierName
    property string supplier
    property var rpc
    property var call
    property var api
    color: AppColors.page
    SupplierBillingState { id: pageState; layoutWidth: frame.bodyWidth - 32; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    Component.onCompleted: pageState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            ledgerGuid: ledgerGuid, supplierName: supplierName, supplier: supplier,
                                            rpc: rpc, call: call, api: api })
    Component.onDestruction: pageState.setShown(false)
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "supplierBillingTitle" }
}
