import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A company tile of the sync card: a white building tile, the name over its status line, a state pill.
MobTourTile {
    id: row
    property string name
    property string status
    property string pill
    property color pillFill
    property color pillText
    radius: 13
    pad: 11
    Item {
        height: Math.max(34, texts.height)
        MobTourIconTile {
            id: iconTile
            anchors.verticalCenter: parent.verticalCenter
            icon: "building"
            radius: 11
        }
        Column {
            id: texts
            x: 34 + 11
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - statePill.width - 10
            spacing: 2
            OnbText {
                objectName: "syncCompany"
                width: parent.width
                text: row.name
                textStyle: AppTypography.text(13, { weight: 600, color: AppColors.tourInk })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            OnbText {
                width: parent.width
                text: row.status
                textStyle: AppTypography.text(11, { color: AppColors.tourGrey })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        MobTourPill {
            id: statePill
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.pill
            fillTone: row.pillFill
            textTone: row.pillText
        }
    }
}
