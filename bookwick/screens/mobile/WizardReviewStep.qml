pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The Review & queue step over its state: the total, one summary per earlier step with "Edit", the
// pre-send checks and the narration.
Column {
    id: step
    required property WizardReviewStepState review
    required property var wizard
    readonly property real s: AppTypography.scale
    spacing: 14

    WizardCard {
        objectName: "reviewTotalCard"
        width: parent.width
        VText {
            text: step.review.totalCaption
            font.pixelSize: 11 * step.s
            font.letterSpacing: 1.2
            font.weight: Font.DemiBold
            color: AppColors.textSecondary
        }
        VText {
            objectName: "reviewTotal"
            width: parent.width
            elide: Text.ElideRight
            text: step.review.totalText
            font.pixelSize: 28 * step.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        Repeater {
            model: step.review.totalLabels.length
            delegate: WizardTotalRow {
                required property int index
                objectName: "reviewTotalRow-" + index
                width: parent.width
                label: step.review.totalLabels[index] || ""
                value: step.review.totalValues[index] || ""
            }
        }
    }

    WizardCard {
        objectName: "reviewSummary"
        width: parent.width
        Repeater {
            model: step.review.summary
            delegate: Column {
                id: section
                required property int index
                required property string sectionKey
                required property int stepIndex
                required property string title
                required property string text
                objectName: "summary-" + sectionKey
                width: parent.width
                spacing: 6
                Rectangle {
                    visible: section.index > 0
                    width: parent.width
                    height: 1
                    color: AppColors.divider
                }
                Item {
                    width: parent.width
                    height: Math.max(tick.height, heading.implicitHeight, edit.implicitHeight)
                    Rectangle {
                        id: tick
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.round(18 * AppTypography.scale)
                        height: width
                        radius: width / 2
                        color: AppColors.successFg
                        VText {
                            anchors.centerIn: parent
                            text: "✓"
                            font.pixelSize: 11 * AppTypography.scale
                            font.bold: true
                            color: AppColors.surface
                        }
                    }
                    VText {
                        id: heading
                        anchors.left: tick.right
                        anchors.leftMargin: 8
                        anchors.right: edit.left
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: section.title
                        font.pixelSize: 14 * AppTypography.scale
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                    VButton {
                        id: edit
                        objectName: "summary-edit-" + section.sectionKey
                        role: VButton.Text
                        look: MobileLooks.link
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Edit"
                        onTapped: step.wizard.jumpTo(section.stepIndex)
                    }
                }
                VText {
                    objectName: "summary-text-" + section.sectionKey
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: section.text
                    font.pixelSize: 12 * AppTypography.scale
                    lineHeight: 1.25
                    color: AppColors.textSecondary
                }
            }
        }
    }

    WizardCard {
        objectName: "reviewChecks"
        width: parent.width
        VText {
            text: "Pre-send checks"
            font.pixelSize: 15 * step.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        Repeater {
            model: step.review.checks
            delegate: Item {
                id: check
                required property string checkKey
                required property string text
                required property bool passed
                objectName: "check-" + checkKey
                width: parent.width
                height: Math.max(mark.implicitHeight, checkText.implicitHeight)
                VText {
                    id: mark
                    text: check.passed ? "✓" : "⚠"
                    font.pixelSize: 14 * step.s
                    color: check.passed ? AppColors.successFg : AppColors.warningInk
                }
                VText {
                    id: checkText
                    objectName: "check-text-" + check.checkKey
                    anchors.left: mark.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    wrapMode: Text.Wrap
                    text: check.text
                    font.pixelSize: 13 * step.s
                    color: check.passed ? AppColors.textPrimary : AppColors.warningInk
                }
            }
        }
    }

    WizardCard {
        width: parent.width
        VText {
            text: "Narration"
            font.pixelSize: 12 * step.s
            font.weight: Font.DemiBold
            color: AppColors.textSecondary
        }
        Rectangle {
            width: parent.width
            height: Math.round(100 * step.s)
            radius: 10
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.divider
            ScrollView {
                anchors.fill: parent
                anchors.margins: 10
                TextArea {
                    id: narration
                    objectName: "narration-input"
                    padding: 0
                    background: null
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    placeholderText: "Being goods sold vide invoice…"
                    placeholderTextColor: AppColors.mutedText
                    color: AppColors.textPrimary
                    font.pixelSize: 14 * step.s
                    inputMethodHints: Qt.ImhMultiLine | Qt.ImhNoPredictiveText
                    text: step.review.narration
                    onTextChanged: if (activeFocus) step.review.narration = text
                }
            }
        }
    }
}
