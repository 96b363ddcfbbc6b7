pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// A supplier question page: its state reads the answer and builds the frame's rows (question, company,
// controls, then the answer); the dialogs open over this page.
//   page (the kind); companyGuid, companyName, call (or rpc), and the page's own inputs: asOn, days,
//   fromYmd, toYmd, compareFromYmd, compareToYmd, supplierGuid, supplierName.
Rectangle {
    id: root
    property alias screenState: pageState
    property string page
    property string companyGuid
    property string companyName
    property string asOn
    property int days: 90
    property string fromYmd
    property string toYmd
    property string compareFromYmd
    property string compareToYmd
    property string supplierGuid
    property string supplierName
    property var rpc
    property var call
    color: AppColors.page
    SupplierLaneState { id: pageState; page: root.page; layoutWidth: frame.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: root; screenState: pageState }
    Component.onCompleted: pageState.open({ page: page, companyGuid: companyGuid, companyName: companyName, asOn: asOn, days: days,
                                            fromYmd: fromYmd, toYmd: toYmd, compareFromYmd: compareFromYmd, compareToYmd: compareToYmd,
                                            supplierGuid: supplierGuid, supplierName: supplierName, rpc: rpc, call: call })
    Component.onDestruction: pageState.setShown(false)
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "supplierLaneTitle"; titleLines: 2 }
}
