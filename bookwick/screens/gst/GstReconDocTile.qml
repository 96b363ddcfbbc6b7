pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// One document of the 2A-versus-2B page: the status bar, the title and tax, its pills and line, and when
// opened its detail (the remark, the 2A-against-2B table or the amounts, and the facts).
//   doc (a row of the state's documents, or one of a group's), showSupplier, screenState.
Item {
    id: tile
    objectName: "gstReconDocTile"
    property var doc: ({})
    // A field of the document shown: a row the list is taking away (or giving back to its pool) reads as
    // none, not as a fault.
    function field(name) { return tile.doc ? tile.doc[name] : undefined }
    property bool showSupplier: false
    property var screenState: null
    readonly property real s: AppTypography.scale
    readonly property var detail: doc && doc.open ? doc.detail : null

    implicitHeight: body.implicitHeight + 20

    Rectangle {
        objectName: "gstReconStatusBar"
        x: 0
        y: 8
        width: 4
        height: tile.height - 16
        radius: 2
        color: tile.field("statusColor") || AppColors.gstMutedText
    }

    Column {
        id: body
        x: 16
        y: 10
        width: tile.width - 28
        spacing: 6

        // Title row: the whole row opens the tile.
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, tax.implicitHeight)
            VText {
                id: title
                objectName: "gstReconDocTitle"
                width: parent.width - tax.implicitWidth - 12
                text: (tile.showSupplier ? tile.field("titleWithSupplier") : tile.field("titleAlone")) || ""
                font.pixelSize: 14 * tile.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
                elide: Text.ElideRight
            }
            VText {
                id: tax
                objectName: "gstReconDocTax"
                anchors.right: parent.right
                text: tile.field("taxText") || ""
                font.pixelSize: 14 * tile.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
            TapHandler { onTapped: if (tile.screenState) tile.screenState.toggleDoc(tile.field("docKey")) }
        }

        Row {
            width: parent.width
            spacing: 8
            Rectangle {
                id: statusPill
                objectName: "gstReconStatusPill"
                width: statusText.implicitWidth + 16
                height: statusText.implicitHeight + 6
                radius: height / 2
                color: tile.field("statusFill") || "transparent"
                VText {
                    id: statusText
                    objectName: "gstReconPillText"
                    anchors.centerIn: parent
                    text: tile.field("statusLabel") || ""
                    font.pixelSize: 11.5 * tile.s
                    font.weight: Font.DemiBold
                    color: tile.field("statusColor") || AppColors.gstMutedText
                }
            }
            Rectangle {
                id: notePill
                objectName: "gstReconNotePill"
                visible: (tile.field("noteLabel") || "") !== ""
                width: visible ? noteText.implicitWidth + 16 : 0
                height: noteText.implicitHeight + 6
                radius: height / 2
                color: tile.field("noteFill") || "transparent"
                VText {
                    id: noteText
                    objectName: "gstReconPillText"
                    anchors.centerIn: parent
                    text: tile.field("noteLabel") || ""
                    font.pixelSize: 11.5 * tile.s
                    font.weight: Font.DemiBold
                    color: tile.field("noteColor") || AppColors.gstMutedText
                }
            }
            VText {
                objectName: "gstReconDocLine"
                width: parent.width - statusPill.width - notePill.width - 16
                anchors.verticalCenter: statusPill.verticalCenter
                text: (tile.showSupplier ? tile.field("lineWithSupplier") : tile.field("lineAlone")) || ""
                font.pixelSize: 12.5 * tile.s
                color: AppColors.gstMutedText
                elide: Text.ElideRight
            }
        }

        // The detail, made only while the tile is open.
        BoundLoader {
            width: parent.width
            active: tile.detail !== null && tile.detail !== undefined
            visible: active
            sourceComponent: Column {
                objectName: "gstReconDetail"
                width: parent ? parent.width : 0
                spacing: 10
                topPadding: 6
                VText {
                    objectName: "gstReconRemark"
                    width: parent.width
                    visible: text !== ""
                    text: tile.detail.remark
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13 * tile.s
                    color: AppColors.textPrimary
                }
                // The 2A-against-2B table: four columns of equal width.
                Column {
                    objectName: "gst-recon-compare-table"
                    visible: tile.detail.compare
                    width: parent.width
                    Repeater {
                        // Six lines at most.
                        model: tile.detail.compare ? [{ label: "", a2: "GSTR-2A", b2: "GSTR-2B", diff: "Difference", head: true }].concat(tile.detail.lines) : []
                        Rectangle {
                            id: line
                            required property var modelData
                            width: parent.width
                            height: cells.implicitHeight + 10
                            color: modelData.head ? AppColors.background : "transparent"
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                            Row {
                                id: cells
                                anchors.verticalCenter: parent.verticalCenter
                                x: 8
                                width: parent.width - 16
                                Repeater {
                                    model: [line.modelData.label, line.modelData.a2, line.modelData.b2, line.modelData.diff]
                                    VText {
                                        required property var modelData
                                        required property int index
                                        width: cells.width / 4
                                        text: modelData
                                        horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                                        elide: Text.ElideRight
                                        font.pixelSize: 12.5 * tile.s
                                        font.weight: line.modelData.head || index === 0 ? Font.DemiBold : Font.Normal
                                        color: index === 3 && line.modelData.diffRed ? AppColors.dangerFg
                                               : line.modelData.head ? AppColors.gstMutedText : AppColors.textPrimary
                                    }
                                }
                            }
                        }
                    }
                }
                // The amounts, when there is no table.
                Flow {
                    objectName: "gstReconAmounts"
                    visible: !tile.detail.compare
                    width: parent.width
                    spacing: 18
                    Repeater {
                        model: tile.detail.compare ? [] : tile.detail.lines
                        Column {
                            id: columnDelegate
                            required property var modelData
                            VText { text: columnDelegate.modelData.label; font.pixelSize: 11.5 * tile.s; color: AppColors.gstMutedText }
                            VText { text: columnDelegate.modelData.value; font.pixelSize: 13 * tile.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        }
                    }
                }
                Flow {
                    objectName: "gstReconFacts"
                    width: parent.width
                    spacing: 18
                    Repeater {
                        model: tile.detail.facts
                        Column {
                            id: columnDelegate2
                            required property var modelData
                            VText { text: columnDelegate2.modelData.label; font.pixelSize: 11.5 * tile.s; color: AppColors.gstMutedText }
                            Row {
                                spacing: 6
                                VText {
                                    text: columnDelegate2.modelData.value
                                    font.pixelSize: 13 * tile.s
                                    color: AppColors.textPrimary
                                }
                                Item {
                                    objectName: columnDelegate2.modelData.label === "GSTIN" ? "gstReconCopyGstin" : "gstReconCopy"
                                    visible: columnDelegate2.modelData.copyable
                                    width: 16 * tile.s
                                    height: 16 * tile.s
                                    WsIcon { anchors.centerIn: parent; name: "copy"; size: 14 * tile.s; color: AppColors.gstMutedText }
                                    TapHandler { onTapped: if (tile.screenState) tile.screenState.copy(columnDelegate2.modelData.value) }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
