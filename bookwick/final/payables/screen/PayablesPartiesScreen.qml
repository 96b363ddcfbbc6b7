pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// The full list of one dashboard tab with its search; a row opens that supplier's closing balance.
Rectangle {
    id: page
    objectName: "payablesPartiesScreen"
    property alias screenState: pageState
    property string companyGuid
    property string companyName
    property string asOn
    property bool inFavour: false
    property var reply
    property var rpc
    property var call
    color: AppColors.page
    PayablesPartiesState { id: pageState; layoutWidth: frame.bodyWidth; textScale: AppTypography.scale }
    Component.onCompleted: pageState.open({ companyGuid: companyGuid, companyName: companyName, asOn: asOn, inFavour: inFavour,
                                            reply: reply, rpc: rpc, call: call })
    Component.onDestruction: pageState.setShown(false)
    PayablesReportPage { id: frame; anchors.fill: parent; owner: pageState; titleName: "payablesPartiesTitle" }
}
