pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The hub's status column: the credit panel above the suppliers to chase, or one card while nothing has
// been downloaded. `column` is the hub's gstStatusColumnLook; a tapped supplier row calls
// openSupplier(index).
Column {
    id: statusColumn
    objectName: "gstStatusColumn"
    property var column: ({})
    property var openSupplier: function(index) {}
    readonly property real s: AppTypography.scale
    readonly property var credit: column.credit || ({})
    readonly property var suppliers: column.suppliers || ({})
    spacing: 16

    GstPanelCard {
        objectName: "gstNoDataCard"
        visible: statusColumn.column.empty === true
        width: parent.width
        padding: 28
        Column {
            width: parent.width
            spacing: 8
            WsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "inbox"; size: 30; color: AppColors.gstMutedText }
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "No data yet"
                font.pixelSize: 15 * statusColumn.s
                font.weight: Font.Bold
                color: AppColors.textPrimary
            }
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Press Download. Your credit position and suppliers appear here."
                font.pixelSize: 13 * statusColumn.s
                color: AppColors.gstMutedText
            }
        }
    }

    GstPanelCard {
        objectName: "gstCreditReading"
        visible: statusColumn.column.empty === false && statusColumn.credit.show === "reading"
        width: parent.width
        Row {
            width: parent.width
            spacing: 10
            WsSpinner { anchors.verticalCenter: parent.verticalCenter; width: 14; height: 14 }
            VText {
                width: parent.width - 24
                wrapMode: Text.WordWrap
                anchors.verticalCenter: parent.verticalCenter
                text: "Reading your documents..."
                font.pixelSize: 13 * statusColumn.s
                color: AppColors.gstMutedText
            }
        }
    }

    GstPanelCard {
        objectName: "gstCreditPanel"
        visible: statusColumn.column.empty === false && statusColumn.credit.show === "card"
        width: parent.width
        Column {
            width: parent.width
            spacing: 12
            Row {
                width: parent.width
                spacing: 10
                VText {
                    anchors.baseline: latestLabel.baseline
                    text: "LATEST PERIOD"
                    font.pixelSize: 11 * statusColumn.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.8
                    color: AppColors.gstMutedText
                }
                VText {
                    id: latestLabel
                    objectName: "gstCreditLatest"
                    text: statusColumn.credit.latestLabel || ""
                    font.pixelSize: 14 * statusColumn.s
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                }
            }
            // The figure, its documents and, at the right, the change or the still-filling tag. The tail
            // drops under the figure when the line is too narrow for both.
            Item {
                id: figureLine
                width: parent.width
                readonly property real figureWidth: taxText.implicitWidth + 8 + docsText.implicitWidth
                readonly property bool oneLine: figureWidth + tail.implicitWidth + 16 <= width
                height: oneLine ? Math.max(figure.height, tail.implicitHeight)
                                : figure.height + 6 + tail.implicitHeight
                Flow {
                    id: figure
                    width: figureLine.oneLine ? figureLine.figureWidth + 1 : parent.width
                    spacing: 8
                    VText {
                        id: taxText
                        objectName: "gstCreditTax"
                        text: statusColumn.credit.tax || ""
                        font.pixelSize: 26 * statusColumn.s
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                    }
                    VText {
                        id: docsText
                        objectName: "gstCreditDocuments"
                        height: taxText.height
                        verticalAlignment: Text.AlignBottom
                        bottomPadding: 4
                        text: statusColumn.credit.documents || ""
                        font.pixelSize: 13 * statusColumn.s
                        color: AppColors.gstMutedText
                    }
                }
                Row {
                    id: tail
                    anchors.right: figureLine.oneLine ? parent.right : undefined
                    y: figureLine.oneLine ? (figure.height - height) / 2 : figure.height + 6
                    spacing: 6
                    Rectangle {
                        objectName: "gstCreditStillFilling"
                        visible: statusColumn.credit.tail === "stillFilling"
                        width: fillingText.implicitWidth + 14
                        height: fillingText.implicitHeight + 6
                        radius: height / 2
                        color: AppColors.pillBg
                        VText {
                            id: fillingText
                            anchors.centerIn: parent
                            text: "still filling"
                            font.pixelSize: 11 * statusColumn.s
                            color: AppColors.gstMutedText
                        }
                    }
                    WsIcon {
                        objectName: "gstCreditTrend"
                        visible: statusColumn.credit.tail === "change"
                        anchors.verticalCenter: parent.verticalCenter
                        name: statusColumn.credit.rising ? "trending-up" : "trending-down"
                        size: 16
                        color: AppColors.gstMutedText
                    }
                    VText {
                        objectName: "gstCreditChange"
                        visible: statusColumn.credit.tail === "change"
                        text: statusColumn.credit.change || ""
                        font.pixelSize: 13 * statusColumn.s
                        font.weight: Font.Bold
                        color: AppColors.gstMutedText
                    }
                    VText {
                        objectName: "gstCreditVersus"
                        visible: statusColumn.credit.tail === "change"
                        text: statusColumn.credit.versus || ""
                        font.pixelSize: 13 * statusColumn.s
                        color: AppColors.gstMutedText
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 12
                Repeater {
                    model: [statusColumn.credit.blocked || ({}), statusColumn.credit.notFiled || ({})]
                    Rectangle {
                        id: rectangleDelegate
                        required property var modelData
                        required property int index
                        objectName: index === 0 ? "gstRiskBlocked" : "gstRiskNotFiled"
                        width: (parent.width - 12) / 2
                        height: boxColumn.implicitHeight + 24
                        radius: 10
                        color: modelData.fill || AppColors.pillBg
                        Column {
                            id: boxColumn
                            x: 14
                            y: 12
                            width: parent.width - 28
                            spacing: 2
                            VText {
                                text: rectangleDelegate.modelData.count || "0"
                                font.pixelSize: 24 * statusColumn.s
                                font.weight: Font.Bold
                                color: rectangleDelegate.modelData.ink || AppColors.gstMutedText
                            }
                            VText {
                                width: parent.width
                                wrapMode: Text.WordWrap
                                text: rectangleDelegate.modelData.caption || ""
                                font.pixelSize: 12 * statusColumn.s
                                color: rectangleDelegate.modelData.ink || AppColors.gstMutedText
                            }
                        }
                    }
                }
            }
            Row {
                objectName: "gstCreditFooter"
                visible: statusColumn.credit.footer !== undefined && statusColumn.credit.footer !== "none"
                width: parent.width
                spacing: 8
                WsIcon {
                    name: statusColumn.credit.footerIcon || "info"
                    size: 16
                    color: statusColumn.credit.footerIconColor || AppColors.gstMutedText
                }
                VText {
                    objectName: "gstCreditFooterText"
                    width: parent.width - 24
                    wrapMode: Text.WordWrap
                    text: statusColumn.credit.footerText || ""
                    font.pixelSize: 12.5 * statusColumn.s
                    color: AppColors.gstMutedText
                }
            }
        }
    }

    GstPanelCard {
        objectName: "gstNoSupplierAtRisk"
        visible: statusColumn.column.empty === false && statusColumn.suppliers.show === "noneAtRisk"
        width: parent.width
        padding: 14
        Row {
            width: parent.width
            spacing: 8
            WsIcon { name: "check-circle"; size: 16; color: AppColors.successFg }
            VText {
                width: parent.width - 24
                wrapMode: Text.WordWrap
                text: "No supplier is holding up your credit."
                font.pixelSize: 13 * statusColumn.s
                color: AppColors.gstMutedText
            }
        }
    }

    GstPanelCard {
        objectName: "gstSuppliersPanel"
        visible: statusColumn.column.empty === false && statusColumn.suppliers.show === "card"
        width: parent.width
        Column {
            width: parent.width
            spacing: 10
            Item {
                width: parent.width
                height: Math.max(chaseTitle.implicitHeight, chaseCounts.implicitHeight)
                VText {
                    id: chaseTitle
                    text: "SUPPLIERS TO CHASE"
                    font.pixelSize: 11 * statusColumn.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.8
                    color: AppColors.gstMutedText
                }
                VText {
                    id: chaseCounts
                    objectName: "gstSuppliersCounts"
                    anchors.right: parent.right
                    text: statusColumn.suppliers.counts || ""
                    font.pixelSize: 12 * statusColumn.s
                    color: AppColors.gstMutedText
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                VText {
                    objectName: "gstSuppliersAtRisk"
                    text: statusColumn.suppliers.atRisk || ""
                    font.pixelSize: 22 * statusColumn.s
                    font.weight: Font.Bold
                    color: AppColors.dangerFg
                }
                VText {
                    height: parent.children[0].height
                    verticalAlignment: Text.AlignBottom
                    bottomPadding: 3
                    text: "of input tax on flagged documents"
                    font.pixelSize: 13 * statusColumn.s
                    color: AppColors.gstMutedText
                }
            }
            VText {
                objectName: "gstSuppliersNotYetDue"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.WordWrap
                text: statusColumn.suppliers.notYetDue || ""
                font.pixelSize: 12.5 * statusColumn.s
                color: AppColors.gstMutedText
            }
            Repeater {
                objectName: "gstSupplierRows"
                model: statusColumn.suppliers.rows || []
                WsInkSurface {
                    id: supplierRow
                    required property var modelData
                    required property int index
                    objectName: "gstSupplierRow" + index
                    width: parent.width
                    height: rowColumn.implicitHeight + 16
                    radius: 8
                    ink: AppColors.textPrimary
                    onClicked: statusColumn.openSupplier(index)
                    Column {
                        id: rowColumn
                        x: 8
                        y: 8
                        width: parent.width - 16
                        spacing: 4
                        Item {
                            width: parent.width
                            height: Math.max(supplierName.implicitHeight, supplierAtRisk.implicitHeight)
                            VText {
                                id: supplierName
                                width: parent.width - supplierAtRisk.implicitWidth - 34
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: supplierRow.modelData.label
                                font.pixelSize: 13.5 * statusColumn.s
                                font.weight: Font.Bold
                                color: AppColors.textPrimary
                            }
                            VText {
                                id: supplierAtRisk
                                anchors.right: chevron.left
                                anchors.rightMargin: 6
                                text: supplierRow.modelData.atRisk
                                font.pixelSize: 13.5 * statusColumn.s
                                font.weight: Font.Bold
                                color: AppColors.dangerFg
                            }
                            WsIcon {
                                id: chevron
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron-right"
                                size: 16
                                color: AppColors.gstMutedText
                            }
                        }
                        Item {
                            width: parent.width
                            height: Math.max(supplierNotes.implicitHeight, supplierTotal.implicitHeight)
                            VText {
                                id: supplierNotes
                                width: parent.width - supplierTotal.implicitWidth - 12
                                elide: Text.ElideRight
                                text: supplierRow.modelData.notes
                                font.pixelSize: 12 * statusColumn.s
                                color: AppColors.gstMutedText
                            }
                            VText {
                                id: supplierTotal
                                anchors.right: parent.right
                                text: supplierRow.modelData.total
                                font.pixelSize: 12 * statusColumn.s
                                color: AppColors.gstMutedText
                            }
                        }
                        Rectangle {
                            width: parent.width
                            height: 3
                            radius: 1.5
                            color: AppColors.pillBg
                            Rectangle {
                                width: parent.width * supplierRow.modelData.share
                                height: 3
                                radius: 1.5
                                color: statusColumn.suppliers.barColor || AppColors.dangerFg
                            }
                        }
                    }
                }
            }
        }
    }
}
