import QtQuick
import Velmora

// The notice under the connect-Tally checks: what stops Velmora from reading Tally and what to do about
// it. Nothing at all while there is no blocker. `diagnosis` is a map made by toVariantMap in C++.
Item {
    id: band
    objectName: "tallyReasonBand"
    property var diagnosis: ({})
    readonly property bool shown: !!diagnosis && !!diagnosis.blocker && diagnosis.blocker !== "none"
    readonly property string doItYourself: (diagnosis && diagnosis.doItYourself) ? diagnosis.doItYourself : ""

    width: 520
    implicitHeight: shown ? frame.height + 14 : 0
    visible: shown

    Rectangle {
        id: frame
        y: 14
        width: band.width
        height: content.height + 24
        radius: 10
        color: AppColors.warningTint
        border.color: AppColors.warning

        Rectangle {
            id: icon
            objectName: "tallyReasonIcon"
            x: 12
            y: 14
            width: 18
            height: 18
            radius: 9
            color: AppColors.warningInk
            VText {
                anchors.centerIn: parent
                text: "i"
                font.pixelSize: 12
                font.weight: Font.Bold
                color: AppColors.surface
            }
        }

        Column {
            id: content
            x: icon.x + icon.width + 10
            y: 12
            width: frame.width - x - 14
            spacing: 6

            VText {
                objectName: "tallyReasonText"
                width: parent.width
                wrapMode: Text.WordWrap
                text: band.shown ? band.diagnosis.reason : ""
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppColors.warningInk
            }
            VText {
                objectName: "tallyActionText"
                width: parent.width
                wrapMode: Text.WordWrap
                text: band.shown ? band.diagnosis.action : ""
                font.pixelSize: 13
            }
            Item {
                objectName: "tallyOrRule"
                width: parent.width
                height: 18
                visible: band.doItYourself.length > 0
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: (parent.width - orWord.width) / 2 - 8
                    height: 1
                    color: AppColors.warning
                }
                VText {
                    id: orWord
                    anchors.centerIn: parent
                    text: "or"
                    font.pixelSize: 12
                    color: AppColors.mutedText
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    width: (parent.width - orWord.width) / 2 - 8
                    height: 1
                    color: AppColors.warning
                }
            }
            VText {
                objectName: "tallyDoItYourselfText"
                width: parent.width
                wrapMode: Text.WordWrap
                visible: band.doItYourself.length > 0
                text: band.doItYourself
                font.pixelSize: 13
            }
        }
    }
}
