pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The identity strip, the qualifications band and (when `full`) the sync notice.
Column {
    id: head
    required property GstBvpFrameView frame
    required property GstBvpRowsView rows
    // The qualifications and the sync notice go with the figures; a blocking card has the strip alone.
    property bool full: true
    property bool qualified: true
    readonly property real s: AppTypography.scale
    readonly property var header: frame.header
    spacing: 6

    Flow {
        objectName: "bvp-identity"
        width: parent.width
        spacing: 22
        Repeater {
            model: head.header.identity || []
            delegate: Column {
                id: columnDelegate
                required property var modelData
                spacing: 1
                VText { text: columnDelegate.modelData.label; font.pixelSize: 10 * head.s; font.bold: true; font.letterSpacing: 0.6; color: head.frame.ink(2) }
                Row {
                    spacing: 6
                    VText { text: columnDelegate.modelData.value; width: Math.min(300, implicitWidth); elide: Text.ElideRight; font.pixelSize: 13 * head.s; font.weight: Font.DemiBold; color: head.frame.ink(1) }
                    VText { visible: columnDelegate.modelData.pan !== ""; text: columnDelegate.modelData.pan; font.pixelSize: 12 * head.s; font.weight: Font.DemiBold; color: head.frame.ink(columnDelegate.modelData.panTone) }
                }
                VText { visible: columnDelegate.modelData.extra !== ""; text: columnDelegate.modelData.extra; font.pixelSize: 11 * head.s; color: head.frame.ink(2) }
            }
        }
    }
    Flow {
        objectName: "bvp-qualifications"
        width: parent.width
        spacing: 18
        visible: head.qualified && (head.header.qualifications || []).length > 0
        Repeater {
            model: head.header.qualifications || []
            delegate: VText {
                id: vTextDelegate
                required property var modelData
                width: Math.min(520, implicitWidth, head.width)
                wrapMode: Text.Wrap
                text: modelData.text
                font.pixelSize: 11.5 * head.s
                font.weight: modelData.bold ? Font.DemiBold : Font.Medium
                color: head.frame.ink(modelData.tone)
                HoverHandler { id: qHover }
                VToolTip { text: vTextDelegate.modelData.tip; visible: qHover.hovered && text !== ""; delay: 400 }
            }
        }
    }
    Rectangle {
        objectName: "bvp-sync-notice"
        visible: head.full && (head.header.syncNotice || "") !== ""
        width: parent.width
        height: visible ? notice.implicitHeight + 12 : 0
        radius: 6
        color: head.frame.ground(8)
        Row {
            id: notice
            x: 8
            y: 6
            width: parent.width - 16
            spacing: 8
            WsIcon { name: "sync-problem"; size: 16; color: head.frame.inkOnGround(8) }
            BvpChip { rows: head.rows; chipData: ({ label: "provisional", tone: 8, tooltip: "" }) }
            VText {
                width: parent.width - 120
                wrapMode: Text.Wrap
                text: head.header.syncNotice || ""
                font.pixelSize: 12 * head.s
                color: head.frame.inkOnGround(8)
            }
        }
    }
}
