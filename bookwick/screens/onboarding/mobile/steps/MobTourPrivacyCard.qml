import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Tour card: where the data is kept and that each company keeps to itself.
MobTourCard {
    id: card
    objectName: "tourCard-privacy"
    gap: 13
    MobTourCardHead { title: "Your data"; note: "AWS · Mumbai" }
    MobTourTile {
        fillTone: AppColors.tourBrandTint
        radius: 13
        pad: 12
        Item {
            height: Math.max(40, secure.height)
            MobTourIconTile { anchors.verticalCenter: parent.verticalCenter; side: 40; radius: 12; icon: "shield"; iconSize: 20 }
            Column {
                id: secure
                x: 52
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                OnbText { width: parent.width; text: "100% secure"; wrapMode: Text.Wrap; textStyle: AppTypography.text(19, { weight: 700, color: AppColors.brandDeep }) }
                OnbText { width: parent.width; text: "Stored in India · AWS Mumbai"; wrapMode: Text.Wrap; textStyle: AppTypography.text(11, { weight: 600, color: AppColors.brandDeep }) }
            }
        }
    }
    MobTourTile {
        radius: 13
        pad: 11
        Item {
            height: Math.max(34, own.height)
            MobTourIconTile { anchors.verticalCenter: parent.verticalCenter; radius: 11; icon: "phone"; iconTone: AppColors.positiveGreen }
            Column {
                id: own
                x: 45
                width: parent.width - x - yours.width - 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                OnbText { width: parent.width; text: "Lives on your own phone"; wrapMode: Text.Wrap; textStyle: AppTypography.text(13, { weight: 600, color: AppColors.tourInk }) }
                OnbText { width: parent.width; text: "Opens only after you sign in"; wrapMode: Text.Wrap; textStyle: AppTypography.text(11, { color: AppColors.tourGrey }) }
            }
            MobTourPill {
                id: yours
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Yours"
                fillTone: AppColors.tourGreenTint
                textTone: AppColors.positiveGreen
            }
        }
    }
    MobTourTile {
        radius: 13
        pad: 11
        Column {
            spacing: 6
            OnbText { width: parent.width; text: "Each company, its own space"; wrapMode: Text.Wrap; textStyle: AppTypography.text(13, { weight: 600, color: AppColors.tourInk }) }
            Repeater {
                model: MobTourSamples.companies
                Rectangle {
                    id: space
                    required property string modelData
                    width: parent.width
                    height: Math.max(isolated.implicitHeight, companyName.implicitHeight) + 14
                    radius: 10
                    color: AppColors.tourWhite
                    MobGlyph { id: lockIcon; x: 10; anchors.verticalCenter: parent.verticalCenter; name: "lock"; size: 13; color: AppColors.brand }
                    OnbText {
                        id: companyName
                        objectName: "privacyCompany"
                        x: 30
                        width: parent.width - x - isolated.implicitWidth - 18
                        anchors.verticalCenter: parent.verticalCenter
                        text: space.modelData
                        textStyle: AppTypography.text(12, { weight: 600, color: AppColors.tourSlate })
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    OnbText {
                        id: isolated
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Isolated"
                        textStyle: AppTypography.text(10.5, { color: AppColors.tourGrey })
                    }
                }
            }
        }
    }
}
