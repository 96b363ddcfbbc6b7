import QtQuick
import Velmora
import Velmora.Report

// A text button as wide as its container ("Load more", "Show more"); disabled without an action.
//   label; onPressed (a function or null).
Item {
    id: root
    property string label
    property var onPressed: null
    // The label's colour: the theme's accent, or the page's own on a page that stays light.
    property color accent: OnbPalette.accent
    readonly property bool active: typeof onPressed === "function"
    width: parent ? parent.width : implicitWidth
    implicitWidth: caption.implicitWidth + 32
    implicitHeight: Math.max(48, caption.implicitHeight + 24)
    opacity: active ? 1 : 0.45

    VText {
        id: caption
        objectName: "qbFooterLabel"
        readonly property var style: OnbPalette.reportAction(OnbPalette.context, root.accent)
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        horizontalAlignment: Text.AlignHCenter
        text: root.label
        font: style.font
        color: root.accent
        wrapMode: Text.Wrap
    }
    VTapArea {
        objectName: "qbFooterTap"
        enabled: root.active
        Accessible.name: root.label
        onTapped: if (root.active) root.onPressed()
    }
}
