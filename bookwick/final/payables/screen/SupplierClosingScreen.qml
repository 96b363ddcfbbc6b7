pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// What makes up one supplier's closing balance on a day.
Rectangle {
    id: page
    objectName: "supplierClosingScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string supplier
    property string asOn
    property string toYmd
    property var rpc
    property var call
    property var api
    color: AppColors.page
    SupplierClosingState { id: pageState; layoutWidth: frame.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: page; screenState: pageState }
    Component.onCompleted: pageState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid, supplier: supplier,
                                            asOn: asOn, toYmd: toYmd, rpc: rpc, call: call })
    Component.onDestruction: pageState.setShown(false)
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "supplierClosingTitle" }
}
