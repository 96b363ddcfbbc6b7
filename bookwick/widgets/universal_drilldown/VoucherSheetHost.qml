import QtQuick
import Velmora
import Velmora.Drilldown

// The phone host: a sheet from the bottom taking 0.96 of the height, top corners rounded 20, holding the
// phone voucher sheet over the view's own sheet state.
Item {
    id: host
    required property UniversalVoucherModalState viewState
    signal closeRequested()
    readonly property Flickable scroller: sheetView.flickable
    readonly property real noticeBottom: height
    anchors.fill: parent

    Rectangle {
        id: sheet
        objectName: "voucher-sheet-host"
        anchors.bottom: parent.bottom
        width: parent.width
        height: parent.height * 0.96
        radius: 20
        color: sheetView.color
        clip: true
        // Taps on the sheet stay on the sheet.
        MouseArea { anchors.fill: parent }
        VoucherSheetMobile {
            id: sheetView
            anchors.fill: parent
            // The top corners are the sheet's own: the list starts below their curve.
            anchors.topMargin: 4
            sheetState: host.viewState.sheet
            onCloseRequested: host.closeRequested()
        }
    }
}
