import QtQuick
import Velmora
import Velmora.Drilldown

// The phone host: a sheet from the bottom taking 0.96 of the height, top corners rounded 20, holding the
// phone voucher sheet.
Item {
    id: host
    required property UniversalVoucherModalState viewState
    signal closeRequested()
    readonly property Flickable scroller: sheetBody.scroller
    readonly property real noticeBottom: height
    anchors.fill: parent

    Rectangle {
        id: sheet
        objectName: "voucher-sheet-host"
        anchors.bottom: parent.bottom
        width: parent.width
        height: parent.height * 0.96
        radius: 20
        color: VoucherViewStyle.paper
        clip: true
        MouseArea { anchors.fill: parent }
        VoucherSheetBody {
            id: sheetBody
            anchors.fill: parent
            anchors.topMargin: 4
            viewState: host.viewState
            onCloseRequested: host.closeRequested()
        }
    }
}
