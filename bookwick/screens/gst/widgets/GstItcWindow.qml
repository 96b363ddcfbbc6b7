pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.Gst

// The ITC window: one row per shown financial year, the denied strip, the cannot-compare note and the
// footnote; or, with no year to show, the card of the strip and the note alone. `itc` is
// GstItcWindow::look; Review calls openYear(financialYear) and is enabled only when the owner gave it.
GstPanelCard {
    id: card
    objectName: "gstItcWindow"
    property var itc: ({ show: "nothing" })
    property var openYear: null
    readonly property real s: AppTypography.scale
    readonly property bool full: itc.show === "full"
    visible: itc.show === "full" || itc.show === "cannotCompare"

    Column {
        width: parent.width
        spacing: 10

        Item {
            id: header
            width: parent.width
            readonly property bool oneLine: headLeft.implicitWidth + headRight.implicitWidth + 16 <= width
            height: oneLine || !card.full ? headLeft.implicitHeight : headLeft.implicitHeight + 4 + headRight.implicitHeight
            Row {
                id: headLeft
                spacing: 10
                VText {
                    anchors.baseline: headSub.baseline
                    text: "ITC POSITION"
                    font.pixelSize: 11 * card.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.8
                    color: AppColors.gstMutedText
                }
                VText {
                    id: headSub
                    visible: card.full
                    text: "GSTR-2B against GSTR-3B"
                    font.pixelSize: 12.5 * card.s
                    color: AppColors.gstMutedText
                }
            }
            VText {
                id: headRight
                visible: card.full
                anchors.right: header.oneLine ? parent.right : undefined
                y: header.oneLine ? (headLeft.implicitHeight - implicitHeight) / 2 : headLeft.implicitHeight + 4
                text: "window closes under section 16(4)"
                font.pixelSize: 11 * card.s
                color: AppColors.gstMutedText
            }
        }

        Repeater {
            objectName: "gstItcRows"
            model: card.full ? card.itc.rows : []
            Item {
                id: yearRow
                required property var modelData
                required property int index
                objectName: "gstItcRow" + index
                width: parent.width
                // The year label is 74 wide unless the text scale needs more; the figures grow with the text.
                readonly property real lead: Math.max(74, yearText.implicitWidth + 10)
                readonly property bool wide: width >= card.itc.wideFrom * card.s
                height: rowColumn.implicitHeight + 12

                Column {
                    id: rowColumn
                    y: 6
                    width: parent.width
                    spacing: 6

                    // Wide: year, figures, space, days, Review. Narrow: year, space, days, Review.
                    Item {
                        width: parent.width
                        height: Math.max(yearText.implicitHeight, wideFigures.visible ? wideFigures.implicitHeight : 0,
                                         days.implicitHeight, review.implicitHeight)
                        VText {
                            id: yearText
                            width: yearRow.lead
                            anchors.verticalCenter: parent.verticalCenter
                            text: yearRow.modelData.yearLabel
                            font.pixelSize: 13 * card.s
                            font.weight: yearRow.modelData.open ? Font.Bold : Font.Medium
                            color: yearRow.modelData.open ? AppColors.textPrimary : AppColors.gstMutedText
                        }
                        Row {
                            id: wideFigures
                            visible: yearRow.wide
                            x: yearRow.lead
                            anchors.verticalCenter: parent.verticalCenter
                            Repeater {
                                model: yearRow.modelData.figures
                                GstItcFigure {
                                    required property var modelData
                                    required property int index
                                    width: [148, 152, 168][index] * card.s
                                    figure: modelData
                                }
                            }
                        }
                        Column {
                            id: days
                            objectName: "gstItcDays"
                            anchors.right: review.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Row {
                                anchors.right: parent.right
                                spacing: 4
                                WsIcon {
                                    visible: yearRow.modelData.closingSoon
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "clock"
                                    size: 14
                                    color: AppColors.warningFg
                                }
                                VText {
                                    objectName: "gstItcDaysText"
                                    text: yearRow.modelData.days
                                    font.pixelSize: 13 * card.s
                                    font.weight: yearRow.modelData.open ? Font.Bold : Font.Medium
                                    color: yearRow.modelData.daysColor
                                }
                            }
                            VText {
                                objectName: "gstItcDate"
                                anchors.right: parent.right
                                text: yearRow.modelData.dateLine
                                font.pixelSize: 11 * card.s
                                color: AppColors.gstMutedText
                            }
                        }
                        VButton {
                            id: review
                            objectName: "gstItcReview" + yearRow.index
                            role: VButton.Secondary
                            look: DLooks.ghost
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            active: card.itc.reviewEnabled === true && card.openYear !== null
                            text: "Review"
                            onTapped: card.openYear(yearRow.modelData.financialYear)
                        }
                    }
                    Row {
                        visible: !yearRow.wide
                        width: parent.width
                        Repeater {
                            model: yearRow.wide ? [] : yearRow.modelData.figures
                            GstItcFigure {
                                required property var modelData
                                width: parent.width / Math.max(1, yearRow.modelData.figures.length)
                                figure: modelData
                            }
                        }
                    }
                    VText {
                        objectName: "gstItcDetail"
                        x: yearRow.wide ? yearRow.lead : 0
                        width: parent.width - x
                        wrapMode: Text.WordWrap
                        text: yearRow.modelData.detail
                        font.pixelSize: 11.5 * card.s
                        color: AppColors.gstMutedText
                    }
                }
            }
        }

        Rectangle {
            objectName: "gstItcDenied"
            visible: (card.itc.denied || "") !== ""
            width: parent.width
            height: deniedText.implicitHeight + 20
            radius: 8
            color: AppColors.iconBgRed
            WsIcon { id: deniedIcon; x: 10; y: 10; name: "block"; size: 16; color: AppColors.dangerFg }
            VText {
                id: deniedText
                objectName: "gstItcDeniedText"
                anchors.left: deniedIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 10
                wrapMode: Text.WordWrap
                text: card.itc.denied || ""
                font.pixelSize: 12.5 * card.s
                color: AppColors.textPrimary
            }
        }

        Rectangle {
            objectName: "gstItcCannotCompare"
            visible: (card.itc.cannotCompare || "") !== ""
            width: parent.width
            height: noteText.implicitHeight + 20
            radius: 8
            color: AppColors.iconBgAmber
            WsIcon { id: noteIcon; x: 10; y: 10; name: "info"; size: 16; color: AppColors.warningFg }
            VText {
                id: noteText
                objectName: "gstItcCannotCompareText"
                anchors.left: noteIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 10
                wrapMode: Text.WordWrap
                text: card.itc.cannotCompare || ""
                font.pixelSize: 12.5 * card.s
                color: AppColors.textPrimary
            }
        }

        Rectangle { visible: card.full; width: parent.width; height: 1; color: AppColors.divider }
        VText {
            objectName: "gstItcFootnote"
            visible: card.full
            width: parent.width
            wrapMode: Text.WordWrap
            text: card.itc.footnote || ""
            font.pixelSize: 11 * card.s
            lineHeight: 1.3
            color: AppColors.gstMutedText
        }
    }
}
