pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.DesktopWidgets
import Velmora.Gst

// "What this company's books get wrong": the engine's findings about its own inputs; it only shows.
Dialog {
    id: dialog
    objectName: "bvp-data-quality-dialog"
    required property GstBooksMatchScreenState screen
    readonly property GstBvpFrameView frame: GstBvpFrameView { screen: dialog.screen }
    readonly property GstBvpRowsView rows: GstBvpRowsView { screen: dialog.screen }
    signal answered()
    readonly property real s: AppTypography.scale
    title: "What this company's books get wrong"
    modal: true
    anchors.centerIn: parent
    width: Math.min(640, (parent ? parent.width : 640) - 24)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) - 48)
    onClosed: answered()
    background: Rectangle { color: dialog.frame.panelColor(); radius: 10; border.color: dialog.frame.borderColor() }
    header: VText { text: dialog.title; padding: 16; width: dialog.width; wrapMode: Text.Wrap; font.bold: true; font.pixelSize: 17 * dialog.s; color: dialog.frame.ink(1) }
    footer: Item {
        implicitHeight: close.implicitHeight + 16
        VButton { id: close; objectName: "bvp-data-quality-close"; role: VButton.Secondary; look: DLooks.ghost; anchors.right: parent.right; anchors.rightMargin: 16; text: "Close"; onTapped: dialog.close() }
    }
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        Column {
            id: body
            width: parent.width
            spacing: 8
            VText {
                width: parent.width; wrapMode: Text.Wrap; color: dialog.frame.ink(2); font.pixelSize: 12.5 * dialog.s
                text: "Found by checking the data against itself — no workbook, nothing known about this client. These are places the matching cannot fully justify itself, so a person should look. None of them changes a number on this screen or in the export."
            }
            Repeater {
                model: dialog.frame.dataQuality.findings || []
                delegate: Column {
                    id: columnDelegate
                    required property var modelData
                    required property int index
                    objectName: "bvp-finding-" + index
                    width: body.width
                    spacing: 4
                    Item { width: 1; height: 6 }
                    Row {
                        width: parent.width
                        spacing: 8
                        BvpChip { id: severity; objectName: "bvp-finding-chip-" + columnDelegate.index; rows: dialog.rows; chipData: columnDelegate.modelData.chip }
                        VText { width: parent.width - severity.width - 8; wrapMode: Text.Wrap; text: columnDelegate.modelData.headline; font.bold: true; font.pixelSize: 13 * dialog.s; color: dialog.frame.ink(1) }
                    }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: columnDelegate.modelData.explanation; font.pixelSize: 12 * dialog.s; color: dialog.frame.ink(2) }
                    Repeater {
                        model: columnDelegate.modelData.affected
                        delegate: VText { required property string modelData; width: body.width; wrapMode: Text.Wrap; text: modelData; font.pixelSize: 12 * dialog.s; color: dialog.frame.ink(1) }
                    }
                }
            }
        }
    }
}
