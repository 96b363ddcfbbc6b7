pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Tour card: a voucher made on the phone on its way into Tally.
MobTourCard {
    id: card
    objectName: "tourCard-writeToTally"
    gap: 9
    MobTourCardHead { title: "New voucher"; note: "Sales · 07 Aug" }
    Column {
        id: types
        spacing: 8
        Repeater {
            model: [["Sales", "Purchase", "Payment"], ["Receipt", "Journal", "Contra"]]
            Row {
                id: typeRow
                required property var modelData
                spacing: 8
                width: types.width
                Repeater {
                    model: typeRow.modelData
                    Rectangle {
                        id: typeChip
                        required property string modelData
                        readonly property bool chosen: modelData === "Sales"
                        width: (typeRow.width - 16) / 3
                        height: typeLabel.implicitHeight + 14
                        radius: 11
                        color: chosen ? AppColors.brand : AppColors.tourPanel
                        OnbText {
                            id: typeLabel
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 8)
                            text: typeChip.modelData
                            textStyle: AppTypography.text(12, { weight: 600, color: typeChip.chosen ? AppColors.tourWhite : AppColors.tourSlate })
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
    MobTourTile {
        fillTone: AppColors.tourBrandTint
        radius: 16
        pad: 13
        Column {
            spacing: 4
            Item {
                width: parent.width
                height: Math.max(party.implicitHeight, total.implicitHeight)
                OnbText {
                    id: party
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - total.implicitWidth - 8
                    text: MobTourSamples.voucherParty
                    textStyle: AppTypography.text(14, { weight: 700, color: AppColors.tourInk })
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                OnbText {
                    id: total
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "₹ 1,23,900"
                    textStyle: AppTypography.text(18, { weight: 700, color: AppColors.brandDeep })
                }
            }
            OnbText {
                width: parent.width
                text: "3 items · CGST 9% + SGST 9%"
                textStyle: AppTypography.text(11, { color: AppColors.brand })
                wrapMode: Text.Wrap
            }
        }
    }
    Column {
        spacing: 8
        Repeater {
            model: [["Made on your phone", "11:46", false], ["Picked up by the Velmora app", "11:47", false],
                    ["Written into Tally Prime", "just now", true]]
            MobTourTile {
                id: stepTile
                required property var modelData
                readonly property bool done: modelData[2]
                width: parent.width
                radius: 13
                pad: 10
                fillTone: done ? AppColors.tourGreenTint : AppColors.tourPanel
                Item {
                    height: Math.max(26, stepLabel.implicitHeight)
                    Rectangle {
                        id: tick
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        height: 26
                        radius: 13
                        color: stepTile.done ? AppColors.positiveGreen : AppColors.tourBorder
                        MobGlyph { anchors.centerIn: parent; name: "check"; size: 14; color: stepTile.done ? AppColors.tourWhite : AppColors.tourGrey }
                    }
                    OnbText {
                        id: stepLabel
                        x: 36
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - stepTime.implicitWidth - 8
                        text: stepTile.modelData[0]
                        textStyle: AppTypography.text(12, { weight: stepTile.done ? 700 : 400, color: stepTile.done ? AppColors.positiveInk : AppColors.tourSlate })
                        wrapMode: Text.Wrap
                    }
                    OnbText {
                        id: stepTime
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: stepTile.modelData[1]
                        textStyle: AppTypography.text(10.5, { color: stepTile.done ? AppColors.positiveGreen : AppColors.tourGrey })
                    }
                }
            }
        }
    }
    MobTourTile {
        fillTone: AppColors.tourBrandTint
        radius: 12
        pad: 11
        Item {
            height: Math.max(16, einvoice.implicitHeight)
            MobGlyph { anchors.verticalCenter: parent.verticalCenter; name: "verified"; size: 16; color: AppColors.brandDeep }
            OnbText {
                id: einvoice
                x: 23
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                text: "E-way bill and e-invoice, compatible via Tally."
                textStyle: AppTypography.text(11.5, { weight: 600, color: AppColors.brandDeep })
                wrapMode: Text.Wrap
            }
        }
    }
}
