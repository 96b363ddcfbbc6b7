pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.Gst

// A blocking card in place of figures the screen will not show: the icon and chip in the card's tone, the
// headline, the body, the fact lines, the actions and the footnote, centred at most 560 wide.
Flickable {
    id: root
    required property GstBvpFrameView frame
    required property GstBvpRowsView rows
    readonly property var card: frame.card
    readonly property real s: AppTypography.scale
    objectName: card.shown ? card.objectName : "bvp-card"
    contentHeight: column.implicitHeight + 48
    clip: true

    Column {
        id: column
        width: Math.min(560, root.width - 32)
        x: (root.width - width) / 2
        y: 24
        spacing: 12
        WsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: root.card.icon || "info"; size: 36; color: root.frame.ink(root.card.tone || 1) }
        BvpChip {
            anchors.horizontalCenter: parent.horizontalCenter
            rows: root.rows
            chipData: ({ label: root.card.chip || "", tone: root.card.tone || 1, tooltip: "" })
        }
        VText {
            objectName: "bvp-card-headline"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.card.headline || ""
            font.bold: true
            font.pixelSize: 17 * root.s
            color: root.frame.ink(1)
            HoverHandler { id: headHover }
            VToolTip { text: root.card.headlineTip || ""; visible: headHover.hovered && text !== ""; delay: 400 }
        }
        VText {
            objectName: "bvp-card-body"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.card.body || ""
            font.pixelSize: 13 * root.s
            color: root.frame.ink(1)
        }
        Column {
            width: parent.width
            spacing: 4
            Repeater {
                model: root.card.facts || []
                delegate: Item {
                    id: itemDelegate
                    required property var modelData
                    required property int index
                    objectName: "bvp-fact-" + index
                    readonly property bool narrow: parent.width < 360
                    width: parent.width
                    height: narrow ? label.implicitHeight + value.implicitHeight + 2 : Math.max(label.implicitHeight, value.implicitHeight)
                    VText {
                        id: label
                        width: parent.narrow ? parent.width : 140
                        horizontalAlignment: parent.narrow ? Text.AlignLeft : Text.AlignRight
                        wrapMode: Text.Wrap
                        text: itemDelegate.modelData.label
                        font.pixelSize: 12.5 * root.s
                        color: root.frame.ink(2)
                    }
                    VText {
                        id: value
                        objectName: "bvp-fact-value-" + itemDelegate.index
                        x: parent.narrow ? 0 : 152
                        y: parent.narrow ? label.implicitHeight + 2 : 0
                        width: parent.width - x
                        wrapMode: Text.Wrap
                        text: itemDelegate.modelData.value
                        font.bold: true
                        font.pixelSize: 12.5 * root.s
                        color: root.frame.ink(itemDelegate.modelData.tone)
                    }
                }
            }
        }
        Flow {
            id: actions
            width: Math.min(parent.width, implicitWidthOf())
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            function implicitWidthOf() {
                let w = 0
                for (let i = 0; i < children.length; ++i) w += children[i].width + 8
                return Math.max(1, w - 8)
            }
            Repeater {
                model: root.card.actions || []
                delegate: VButton {
                    required property var modelData
                    objectName: modelData.objectName
                    role: modelData.filled ? VButton.Primary : VButton.Text
                    look: modelData.filled ? DLooks.primary : GstLooks.link
                    text: modelData.label
                    onTapped: root.frame.act(modelData.action)
                }
            }
        }
        VText {
            visible: text !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.card.footnote || ""
            font.pixelSize: 11 * root.s
            color: root.frame.ink(2)
        }
    }
}
