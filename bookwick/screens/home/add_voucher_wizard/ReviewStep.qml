pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// The last step: what each earlier step holds with a way back to it, the totals, the checks and the narration.
Item {
    id: review
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(summary.implicitHeight, side.implicitHeight)

    Rectangle {
        id: summary
        objectName: "wizardReviewSummary"
        width: review.width - side.width - 16
        implicitHeight: sections.implicitHeight + 32
        radius: 10
        color: AppColors.surface
        border.color: AppColors.line
        Column {
            id: sections
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            Repeater {
                model: review.wizard.reviewSections
                delegate: Column {
                    id: columnDelegate
                    required property var model
                    required property int index
                    objectName: "wizardReviewSection"
                    property string title: model.title
                    property string summary: model.summary
                    width: sections.width
                    spacing: 6
                    Rectangle { visible: columnDelegate.index > 0; width: parent.width; height: 1; color: AppColors.divider }
                    Item {
                        width: parent.width
                        height: Math.max(titleRow.implicitHeight, editLink.implicitHeight)
                        Row {
                            id: titleRow
                            spacing: 8
                            Rectangle {
                                width: 18 * review.s; height: width; radius: width / 2
                                color: AppColors.success
                                anchors.verticalCenter: parent.verticalCenter
                                VText { anchors.centerIn: parent; text: "\u2713"; color: "white"; font.pixelSize: 11 * review.s }
                            }
                            VText { text: columnDelegate.model.title; font.weight: Font.Bold; font.pixelSize: 13 * review.s }
                        }
                        VText {
                            id: editLink
                            objectName: "wizardReviewEdit"
                            anchors.right: parent.right
                            text: "Edit step " + columnDelegate.model.number
                            color: AppColors.brand
                            font.pixelSize: 12 * review.s
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: review.wizard.jumpToStep(columnDelegate.index)
                            }
                        }
                    }
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: columnDelegate.model.summary
                        color: AppColors.textSecondary
                        font.pixelSize: 12 * review.s
                    }
                }
            }
        }
    }

    Column {
        id: side
        x: review.width - width
        width: 352
        spacing: 16

        Rectangle {
            objectName: "wizardReviewTotals"
            width: parent.width
            implicitHeight: totals.implicitHeight + 32
            radius: 10
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: totals
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 6
                VText {
                    text: review.wizard.reviewTotalLabel
                    font.letterSpacing: 1.2
                    font.pixelSize: 10 * review.s
                    color: AppColors.textSecondary
                }
                VText {
                    objectName: "wizardReviewTotal"
                    text: review.wizard.reviewTotalText
                    font.pixelSize: 26 * review.s
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: review.wizard.reviewTotalRows
                    delegate: Item {
                        id: itemDelegate
                        required property var model
                        objectName: "wizardReviewTotalRow"
                        property string label: model.label
                        property string value: model.value
                        width: totals.width
                        height: rowLabel.implicitHeight
                        VText { id: rowLabel; text: itemDelegate.model.label; color: AppColors.textSecondary; font.pixelSize: 12 * review.s }
                        VText { anchors.right: parent.right; text: itemDelegate.model.value; font.pixelSize: 12 * review.s }
                    }
                }
            }
        }

        Rectangle {
            objectName: "wizardReviewChecks"
            width: parent.width
            implicitHeight: checks.implicitHeight + 32
            radius: 10
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: checks
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                VText { text: "Pre-post checks"; font.weight: Font.DemiBold; font.pixelSize: 13 * review.s }
                Repeater {
                    model: review.wizard.reviewChecks
                    delegate: Row {
                        id: rowDelegate
                        required property var model
                        objectName: "wizardReviewCheck"
                        property bool pass: model.pass
                        property string label: model.label
                        width: checks.width
                        spacing: 8
                        // A check in a green ring when it passes, an amber warning when it fails.
                        Item {
                            width: 16 * review.s
                            height: Math.max(width, checkText.implicitHeight)
                            Rectangle {
                                visible: rowDelegate.model.pass
                                anchors.centerIn: parent
                                width: 14 * review.s
                                height: width
                                radius: width / 2
                                color: "transparent"
                                border.color: AppColors.success
                                border.width: 1.5
                                VText { anchors.centerIn: parent; text: "\u2713"; color: AppColors.success; font.pixelSize: 9 * review.s; font.weight: Font.Bold }
                            }
                            VText {
                                visible: !rowDelegate.model.pass
                                anchors.centerIn: parent
                                text: "\u26A0"
                                color: AppColors.warningFg
                                font.pixelSize: 12 * review.s
                            }
                        }
                        VText {
                            id: checkText
                            objectName: "wizardReviewCheckText"
                            width: parent.width - 16 * review.s - 8
                            wrapMode: Text.Wrap
                            text: rowDelegate.model.label
                            color: rowDelegate.model.pass ? AppColors.textBody : AppColors.warningFg
                            font.pixelSize: 12 * review.s
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            implicitHeight: narrationCol.implicitHeight + 32
            radius: 10
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: narrationCol
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 6
                VText { text: "Narration"; font.pixelSize: 12 * review.s; color: AppColors.textSecondary }
                Rectangle {
                    width: parent.width
                    height: 74
                    radius: 6
                    color: AppColors.surface
                    border.color: AppColors.line
                    TextArea {
                        objectName: "wizardNarration"
                        anchors.fill: parent
                        verticalAlignment: TextEdit.AlignTop
                        wrapMode: TextEdit.Wrap
                        background: null
                        placeholderText: "Being goods sold vide invoice…"
                        placeholderTextColor: AppColors.mutedText
                        color: AppColors.textPrimary
                        font.pixelSize: 13 * review.s
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        text: review.wizard.narrationText
                        onTextChanged: if (text !== review.wizard.narrationText) review.wizard.narrationText = text
                    }
                }
            }
        }
    }
}
