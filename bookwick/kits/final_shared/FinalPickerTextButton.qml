import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A text button of the picker (Cancel, Retry): accent label, at least 44 high, a tooltip when given.
//   label, tooltip, onTap (a function).
Rectangle {
    id: button
    property string label
    property string tooltip
    property var onTap: null
    readonly property var style: OnbPalette.plain(OnbPalette.context, 15, 600, FinalPickerLook.accent)
    implicitWidth: text.implicitWidth + 24
    implicitHeight: Math.max(44, text.implicitHeight + 16)
    radius: 10
    color: hover.hovered ? FinalPickerLook.accentTint : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: label

    VText {
        id: text
        anchors.centerIn: parent
        text: button.label
        font: button.style.font
        color: button.style.color
    }
    HoverHandler { id: hover }
    VToolTip { text: button.tooltip; visible: button.tooltip !== "" && hover.hovered; delay: 600 }
    VTapArea {
        enabled: typeof button.onTap === "function"
        onTapped: button.onTap()
    }
}
