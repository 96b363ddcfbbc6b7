pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// An ageing row's entries as a bottom sheet (why Tally may read differently; what makes up On Account): its
// height follows the lines up to 85% of the window; answered(voucher) with a tapped entry's voucher GUID.
//   lines: maps of key, kind (0 heading, 1 pair, 2 story, 3 entry, 4 divider, 5 line), title, subtitle,
//   value and voucher.
BottomSheet {
    id: sheet
    property var lines: []
    signal answered(string voucher)
    maxHeightRatio: 0.85

    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: ListView {
        id: view
        objectName: "ageing-entries-sheet"
        implicitHeight: contentHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.lines
        ViewPart {
            id: viewHead
            sourceComponent: Component { Item { width: 1; height: 16 } }
        }
        header: viewHead.component
        ViewPart {
            id: viewFoot
            sourceComponent: Component { Item { width: 1; height: 16 } }
        }
        footer: viewFoot.component
        delegate: Item {
            id: tile
            required property var modelData
            readonly property int kind: modelData.kind
            readonly property bool opens: kind === 3 && modelData.voucher !== ""
            objectName: modelData.key
            x: 16
            width: view.width - 32
            height: kind === 4 ? 24 : Math.max(kind === 3 ? 52 : 0, texts.implicitHeight + (kind === 3 ? 16 : 8))
            property real radius: 8
            Rectangle {
                visible: tile.kind === 4
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width; height: 1; color: AppColors.border
            }
            Column {
                id: texts
                visible: tile.kind !== 4
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (amountText.visible ? amountText.implicitWidth + 12 : 0)
                StyledText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    role: tile.kind === 0 ? "reportTitle" : tile.kind === 2 || tile.kind === 5 ? "reportBody" : "rowName"
                    weight: tile.kind === 1 ? Font.DemiBold : Font.Normal
                    tint: tile.opens ? AppColors.accent : AppColors.ink
                    text: tile.modelData.title
                }
                StyledText {
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    role: "caption"
                    text: tile.modelData.subtitle
                }
            }
            StyledText {
                id: amountText
                objectName: tile.objectName + "-amount"
                visible: text !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                role: "reportExact"
                text: tile.modelData.value
            }
            VTapArea {
                enabled: tile.opens
                visible: tile.opens
                Accessible.name: tile.modelData.title
                onTapped: { sheet.answered(tile.modelData.voucher); sheet.close() }
            }
        }
    }
}
