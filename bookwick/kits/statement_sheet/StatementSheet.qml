pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.StatementSheet

// The two-column statement (debit and credit, or liabilities and assets) beside the particulars: the
// column header, then each section's heading band, rows and total line, in one rounded card.
Rectangle {
    id: sheet
    objectName: "statement-sheet"
    property string leftHeading
    property string rightHeading
    property statementSections sections
    // One width for both money columns of every section, measured once per text scale.
    readonly property real columnWidth: sections.columnWidth(AppTypography.scale)
    readonly property real sidePadding: 12
    readonly property real gap: 5

    implicitHeight: body.implicitHeight + 2
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.line

    Column {
        id: body
        x: 1
        y: 1
        width: sheet.width - 2

        StatementBand {
            id: header
            objectName: "statement-header"
            width: parent.width
            height: headerRow.implicitHeight + 18
            color: AppColors.iconBgBlue
            roundTop: true
            roundBottom: sheet.sections.count === 0
            Row {
                id: headerRow
                x: sheet.sidePadding
                anchors.verticalCenter: parent.verticalCenter
                spacing: sheet.gap
                VText {
                    objectName: "statement-particulars"
                    width: body.width - 2 * sheet.sidePadding - 2 * (sheet.columnWidth + sheet.gap)
                    text: "PARTICULARS"
                    font: AppTypography.statementCaps.font
                    color: AppColors.infoFg
                    // Whole but smaller when the money columns leave it little room (a phone at a large text).
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 6
                }
                VText {
                    objectName: "statement-left-heading"
                    width: sheet.columnWidth
                    horizontalAlignment: Text.AlignRight
                    text: sheet.leftHeading
                    font: AppTypography.statementCaps.font
                    color: AppColors.infoFg
                    // Whole but smaller when the column is narrower than the heading.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 6
                }
                VText {
                    objectName: "statement-right-heading"
                    width: sheet.columnWidth
                    horizontalAlignment: Text.AlignRight
                    text: sheet.rightHeading
                    font: AppTypography.statementCaps.font
                    color: AppColors.infoFg
                    // Whole but smaller when the column is narrower than the heading.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 6
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.divider }

        Repeater {
            model: sheet.sections.list
            delegate: Column {
                id: section
                required property string heading
                required property var rows
                required property string totalLabel
                required property string leftTotal
                required property string rightTotal
                required property int index
                readonly property bool last: index === sheet.sections.count - 1
                objectName: "statement-section-" + index
                width: body.width

                StatementBand {
                    objectName: "statement-section-heading"
                    visible: section.heading !== ""
                    width: parent.width
                    height: visible ? headingText.implicitHeight + 14 : 0
                    color: AppColors.pillBg
                    VText {
                        id: headingText
                        x: sheet.sidePadding
                        width: parent.width - 2 * sheet.sidePadding
                        anchors.verticalCenter: parent.verticalCenter
                        text: section.heading
                        font: AppTypography.statementCaps.font
                        color: AppColors.mutedText
                        wrapMode: Text.Wrap
                    }
                }
                Rectangle {
                    visible: section.heading !== ""
                    width: parent.width
                    height: 1
                    color: AppColors.divider
                }

                Repeater {
                    model: section.rows
                    delegate: Column {
                        id: row
                        required property string name
                        required property string tag
                        required property bool blank
                        required property string leftText
                        required property string rightText
                        required property bool leftShown
                        required property bool rightShown
                        required property int index
                        objectName: "statement-row-" + section.index + "-" + index
                        width: body.width

                        Rectangle {
                            visible: row.index > 0
                            x: sheet.sidePadding
                            width: parent.width - sheet.sidePadding
                            height: 1
                            color: AppColors.divider
                        }
                        Item {
                            width: parent.width
                            height: Math.max(nameText.implicitHeight, leftCell.implicitHeight) + 16
                            readonly property real free: width - 2 * sheet.sidePadding - 2 * (sheet.columnWidth + sheet.gap)
                            readonly property real chipRoom: tagChip.visible ? tagChip.width + 6 : 0
                            VText {
                                id: nameText
                                objectName: "statement-row-name"
                                x: sheet.sidePadding
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(0, Math.min(implicitWidth, parent.free - parent.chipRoom))
                                text: row.name
                                font: AppTypography.statementName.font
                                color: row.blank ? AppColors.mutedText : AppColors.text
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                id: tagChip
                                objectName: "statement-row-chip"
                                visible: row.tag !== ""
                                x: nameText.x + nameText.width + 6
                                anchors.verticalCenter: parent.verticalCenter
                                width: tagText.implicitWidth + 10
                                height: tagText.implicitHeight + 4
                                radius: 4
                                color: AppColors.pillBg
                                VText {
                                    id: tagText
                                    objectName: "statement-row-tag"
                                    anchors.centerIn: parent
                                    text: row.tag
                                    font: AppTypography.statementTag.font
                                    color: AppColors.statementTagInk
                                }
                            }
                            StatementAmountCell {
                                id: leftCell
                                objectName: "statement-amount-left"
                                x: parent.width - sheet.sidePadding - 2 * sheet.columnWidth - sheet.gap
                                anchors.verticalCenter: parent.verticalCenter
                                width: sheet.columnWidth
                                text: row.leftText
                                shown: row.leftShown
                            }
                            StatementAmountCell {
                                objectName: "statement-amount-right"
                                x: parent.width - sheet.sidePadding - sheet.columnWidth
                                anchors.verticalCenter: parent.verticalCenter
                                width: sheet.columnWidth
                                text: row.rightText
                                shown: row.rightShown
                            }
                        }
                    }
                }

                Rectangle { width: parent.width; height: 1; color: AppColors.statementBlueRule }
                StatementBand {
                    objectName: "statement-total-" + section.index
                    width: parent.width
                    height: Math.max(totalLabelText.implicitHeight, leftTotalCell.implicitHeight) + 18
                    color: AppColors.iconBgBlue
                    roundBottom: section.last
                    VText {
                        id: totalLabelText
                        objectName: "statement-total-label"
                        x: sheet.sidePadding
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 2 * sheet.sidePadding - 2 * (sheet.columnWidth + sheet.gap)
                        text: section.totalLabel
                        font: AppTypography.statementTotalLabel.font
                        color: AppColors.infoFg
                        elide: Text.ElideRight
                    }
                    StatementAmountCell {
                        id: leftTotalCell
                        objectName: "statement-total-left"
                        x: parent.width - sheet.sidePadding - 2 * sheet.columnWidth - sheet.gap
                        anchors.verticalCenter: parent.verticalCenter
                        width: sheet.columnWidth
                        bold: true
                        text: section.leftTotal
                    }
                    StatementAmountCell {
                        objectName: "statement-total-right"
                        x: parent.width - sheet.sidePadding - sheet.columnWidth
                        anchors.verticalCenter: parent.verticalCenter
                        width: sheet.columnWidth
                        bold: true
                        text: section.rightTotal
                    }
                }
            }
        }
    }
}
