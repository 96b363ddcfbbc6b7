import QtQuick
import Velmora
import Velmora.Drilldown

// The card's own notice: one line over the card for the time given; a newer notice replaces it.
Rectangle {
    id: notice
    property string text: ""
    // A notice of its own colour (a saved file's green), or "" for the card's.
    property string fill: ""
    readonly property real s: AppTypography.scale
    function show(t, ms, fill) {
        notice.text = t
        notice.fill = fill || ""
        timer.interval = ms
        timer.restart()
    }
    visible: timer.running
    width: Math.min(label.implicitWidth + 32, (parent ? parent.width : 400) - 64)
    height: label.implicitHeight + 20
    radius: 8
    color: notice.fill !== "" ? notice.fill : AppColors.voucherNoticeFill
    VText {
        id: label
        objectName: "voucher-notice-text"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: notice.text
        font.pixelSize: 13 * notice.s
        color: notice.fill !== "" ? AppColors.voucherInk : AppColors.inkOnFill
    }
    Timer { id: timer }
}
