import QtQuick
import QtQuick.Controls
import Velmora

// A round button with one glyph in the theme's text colour, its tooltip and accessible name one text.
ToolButton {
    id: button
    property string glyph: ""
    property string tip: ""
    property real glyphSize: 20
    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    VToolTip { text: button.tip; visible: button.hovered && button.tip !== "" }
    Accessible.name: tip
    contentItem: VText {
        text: button.glyph
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: "DejaVu Sans"
        font.pixelSize: button.glyphSize * AppTypography.scale
        color: AppColors.textPrimary
    }
    background: Rectangle {
        radius: width / 2
        color: button.down ? AppColors.pillBg : "transparent"
        border.color: AppColors.focusRing
        border.width: button.activeFocus ? 2 : 0
    }
}
