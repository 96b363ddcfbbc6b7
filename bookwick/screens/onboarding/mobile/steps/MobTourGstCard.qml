import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Tour card: the purchases in the books against the suppliers' filings on the GST portal.
MobTourCard {
    id: card
    objectName: "tourCard-gstPortal"
    gap: 14
    MobTourCardHead { title: "Books vs GST portal"; note: "July 2026 · GSTR-2B" }
    Row {
        id: sides
        spacing: 10
        height: Math.max(safe.implicitHeight, stuck.implicitHeight)
        Side {
            id: safe
            width: (sides.width - 10) / 2
            height: sides.height
            objectName: "gstSafe"
            label: "Safe to claim"; icon: "check-circle"; amount: "₹ 8.4 L"; note: "matched in 2B"
            tone: AppColors.positiveGreen
            fillTone: AppColors.tourGreenTint
        }
        Side {
            id: stuck
            width: (sides.width - 10) / 2
            height: sides.height
            objectName: "gstStuck"
            label: "Stuck"; icon: "warning"; amount: "₹ 1.4 L"; note: "vendor hasn't filed"
            tone: AppColors.tourDarkAmber
            fillTone: AppColors.tourAmberTint
        }
    }
    component Side: MobTourTile {
        id: side
        property string label
        property string icon
        property string amount
        property string note
        property color tone
        radius: 15
        pad: 12
        Column {
            spacing: 4
            Item {
                width: parent.width
                height: Math.max(14, sideLabel.implicitHeight)
                MobGlyph { y: 1; name: side.icon; size: 14; color: side.tone }
                OnbText {
                    id: sideLabel
                    x: 19
                    width: parent.width - x
                    text: side.label
                    textStyle: AppTypography.text(11.5, { weight: 700, color: side.tone })
                    wrapMode: Text.Wrap
                }
            }
            OnbText { text: side.amount; textStyle: AppTypography.text(21, { weight: 700, color: AppColors.tourInk }) }
            OnbText {
                width: parent.width
                text: side.note
                textStyle: AppTypography.text(9.5, { color: AppColors.tourGrey })
                wrapMode: Text.Wrap
            }
        }
    }
    Column {
        spacing: 8
        Repeater {
            model: [["₹ 4.9 L", "In 2B", true], ["₹ 3.5 L", "In 2B", true], ["₹ 1.4 L", "Missing", false]]
            MobTourTile {
                id: supplier
                required property var modelData
                required property int index
                width: parent.width
                radius: 13
                pad: 11
                Item {
                    height: Math.max(names.height, filed.height)
                    Column {
                        id: names
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - supplierAmount.implicitWidth - filed.width - 18
                        spacing: 1
                        OnbText {
                            width: parent.width
                            text: MobTourSamples.suppliers[supplier.index]
                            textStyle: AppTypography.text(12, { weight: 600, color: AppColors.tourInk })
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        OnbText {
                            width: parent.width
                            text: MobTourSamples.gstins[supplier.index]
                            textStyle: AppTypography.text(9.5, { color: AppColors.tourGrey })
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    OnbText {
                        id: supplierAmount
                        anchors.right: filed.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: supplier.modelData[0]
                        textStyle: AppTypography.text(12.5, { weight: 700, color: AppColors.tourInk })
                    }
                    MobTourPill {
                        id: filed
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: supplier.modelData[1]
                        fillTone: supplier.modelData[2] ? AppColors.tourGreenTint : AppColors.tourAmberTint
                        textTone: supplier.modelData[2] ? AppColors.positiveGreen : AppColors.tourDarkAmber
                        textSize: 10.5
                    }
                }
            }
        }
    }
    MobTourTile {
        fillTone: AppColors.tourBrandTint
        radius: 13
        pad: 12
        Item {
            height: Math.max(credit.implicitHeight, creditAmount.implicitHeight)
            OnbText {
                id: credit
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - creditAmount.implicitWidth - 8
                text: "Input credit in your books"
                textStyle: AppTypography.text(11.5, { weight: 700, color: AppColors.brandDeep })
                wrapMode: Text.Wrap
            }
            OnbText {
                id: creditAmount
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "₹ 9.8 L"
                textStyle: AppTypography.text(15, { weight: 700, color: AppColors.brandDeep })
            }
        }
    }
}
