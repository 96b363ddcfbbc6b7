import QtQuick
import Velmora
import Velmora.Drilldown

// A period without vouchers: what carried through it, and a way to another period.
Item {
    id: root
    required property LedgerDesktopViewState viewState
    objectName: "ldg:band:emptyPeriod"
    Column {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 32)
        spacing: 12
        LedgerText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "NO VOUCHERS IN THIS PERIOD"
            size: 11; weight: Font.ExtraBold; spacing: 0.5; color: AppColors.drilldownTextTertiary
        }
        LedgerText {
            objectName: "ldg:emptySentence"
            width: parent.width
            text: root.viewState.emptySentence
            wrapMode: Text.WordWrap
            maximumLineCount: 4
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.6
            color: AppColors.drilldownTextSecondary
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: figures.implicitWidth + 32
            height: figures.implicitHeight + 24
            radius: 8
            color: AppColors.drilldownSoft
            border.color: AppColors.drilldownBorder
            Row {
                id: figures
                anchors.centerIn: parent
                spacing: 16
                Column {
                    spacing: 4
                    LedgerText { text: "OPENING"; size: 10; weight: Font.ExtraBold; spacing: 0.5; color: AppColors.drilldownTextTertiary }
                    LedgerText { objectName: "ldg:empty:opening"; text: root.viewState.emptyOpening; mono: true; size: 14; weight: Font.Bold }
                }
                Rectangle { width: 1; height: 32; color: AppColors.drilldownBorder; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    spacing: 4
                    LedgerText { text: "CLOSING"; size: 10; weight: Font.ExtraBold; spacing: 0.5 }
                    LedgerText { objectName: "ldg:empty:closing"; text: root.viewState.emptyClosing; mono: true; size: 14; weight: Font.ExtraBold }
                }
            }
        }
        VButton {
            objectName: "ldg:changePeriod"
            role: VButton.Secondary
            look: LedgerLooks.framed
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Change period"
            onTapped: root.viewState.changePeriod()
        }
    }
}
