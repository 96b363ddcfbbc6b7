pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit

// A registration's "more" menu: "Change" with the registration's name beneath it, and "Remove" in the
// danger tone. A tap closes the sheet with "change" or "remove"; a drag, Escape or a tap outside with nothing.
//   title (the registration's name); subtitle (its GSTIN).
BottomSheet {
    id: sheet
    objectName: "gstPhoneMenuSheet"
    property string title
    property string subtitle
    property var answer: undefined
    readonly property real s: AppTypography.scale
    signal answered(var answer)
    dragHandle: true
    sheetColor: AppColors.raisedSurface
    edgeColor: AppColors.raisedBorder
    onClosed: answered(answer)
    function choose(key) { answer = key; close() }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        id: body
        padding: 20
        spacing: 4
        VText {
            width: body.width - 40
            text: sheet.subtitle
            color: AppColors.textSecondary
            font.pixelSize: 12.5 * sheet.s
        }
        Repeater {
            model: [
                { key: "change", label: "Change", detail: sheet.title, icon: "edit", danger: false },
                { key: "remove", label: "Remove", detail: "", icon: "delete", danger: true }
            ]
            delegate: Item {
                id: entry
                required property var modelData
                objectName: "gst-home-" + modelData.key
                width: body.width - 40
                height: texts.implicitHeight + 24
                readonly property color tone: modelData.danger ? AppColors.dangerFg : AppColors.textPrimary
                WsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.modelData.icon
                    size: 20 * sheet.s
                    color: entry.tone
                }
                Column {
                    id: texts
                    x: 36 * sheet.s
                    width: parent.width - x
                    anchors.verticalCenter: parent.verticalCenter
                    VText {
                        width: parent.width
                        text: entry.modelData.label
                        color: entry.tone
                        font.pixelSize: 15 * sheet.s
                        font.weight: Font.DemiBold
                    }
                    VText {
                        visible: text !== ""
                        width: parent.width
                        text: entry.modelData.detail
                        color: AppColors.textSecondary
                        font.pixelSize: 12.5 * sheet.s
                        elide: Text.ElideRight
                    }
                }
                VTapArea { radius: 10; onTapped: sheet.choose(entry.modelData.key) }
            }
        }
    }
}
