import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Tour card: a question asked in plain words and the answer from the books.
MobTourCard {
    id: card
    objectName: "tourCard-ask"
    gap: 13
    Item {
        height: bubble.height
        Rectangle {
            id: bubble
            anchors.right: parent.right
            width: Math.min(250, parent.width)
            height: question.implicitHeight + 20
            color: AppColors.brand
            radius: 18
            // The bottom right corner is the tail: 6 instead of 18.
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 18
                height: 18
                color: AppColors.brand
                radius: 6
            }
            OnbText {
                id: question
                x: 14
                y: 10
                width: parent.width - 28
                text: "Top 5 debtors overdue past 90 days"
                textStyle: AppTypography.text(13.5, { color: AppColors.tourWhite })
                wrapMode: Text.Wrap
            }
        }
    }
    Item {
        height: Math.max(answerHead.implicitHeight, exportChip.height)
        OnbText {
            id: answerHead
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - exportChip.width - 8
            text: "5 parties · ₹ 62.7 L"
            textStyle: AppTypography.text(13, { weight: 700, color: AppColors.tourInk })
            wrapMode: Text.Wrap
        }
        Rectangle {
            id: exportChip
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            radius: 999
            color: AppColors.tourBrandTint
            width: exportRow.width + 18
            height: exportRow.height + 8
            Row {
                id: exportRow
                anchors.centerIn: parent
                spacing: 4
                MobGlyph { anchors.verticalCenter: parent.verticalCenter; name: "download"; size: 12; color: AppColors.brand }
                OnbText { text: "Export"; textStyle: AppTypography.text(11, { weight: 700, color: AppColors.brand }) }
            }
        }
    }
    Column {
        spacing: 10
        Repeater {
            model: [["124 d", 1.0, "₹ 18.4 L"], ["107 d", 0.81, "₹ 14.9 L"], ["98 d", 0.61, "₹ 11.2 L"], ["94 d", 0.52, "₹ 9.6 L"]]
            MobTourTile {
                id: partyTile
                required property var modelData
                required property int index
                width: parent.width
                radius: 12
                pad: 11
                Column {
                    spacing: 7
                    Item {
                        width: parent.width
                        height: Math.max(partyName.implicitHeight, overdue.height)
                        OnbText {
                            id: partyName
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - amount.implicitWidth - overdue.width - 16
                            text: MobTourSamples.parties[partyTile.index]
                            textStyle: AppTypography.text(12.5, { weight: 500, color: AppColors.tourInk })
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        OnbText {
                            id: amount
                            anchors.right: overdue.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: partyTile.modelData[2]
                            textStyle: AppTypography.text(12.5, { weight: 700, color: AppColors.tourInk })
                        }
                        MobTourPill {
                            id: overdue
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: partyTile.modelData[0]
                            fillTone: AppColors.tourRedTint
                            textTone: AppColors.negativeRed
                            padX: 7
                            padY: 2
                            textSize: 10.5
                        }
                    }
                    MobTourBar {
                        width: parent.width
                        implicitHeight: 5
                        fraction: partyTile.modelData[1]
                        trackTone: AppColors.tourBarTrack
                        fillTone: AppColors.brand
                    }
                }
            }
        }
    }
}
