import QtQuick
import Velmora

// A footer pill of the bill page that does nothing here: filled, or outlined; its label wraps.
Rectangle {
    id: pill
    property string label: ""
    property bool outlined: false
    readonly property real s: AppTypography.scale
    enabled: false
    height: Math.max(52, labelText.implicitHeight + 24)
    radius: Math.min(height / 2, 28)
    color: outlined ? "transparent" : AppColors.pillBg
    border.width: outlined ? 1 : 0
    border.color: AppColors.line
    Accessible.role: Accessible.Button
    Accessible.name: label
    VText {
        id: labelText
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: pill.label
        font.pixelSize: 15 * pill.s
        font.weight: Font.DemiBold
        color: AppColors.textSecondary
    }
}
