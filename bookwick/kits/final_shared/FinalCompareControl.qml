pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The period box of a report screen that can compare: without a comparison the period button and "Compare";
// with one, the main and the comparison period with Change (the comparison picker) and "Remove comparison".
// The screen owns both periods: it passes them in and takes every change from the signals.
//   selection, relation ("off", "lastYear", "before", "custom"), comparison, note, earliestYmd, latestYmd;
//   mainChosen(period), compareOn(), compareRemoved(), choiceChosen({main, relation, compare}).
Column {
    id: root
    property var selection: ({})
    property string relation: "off"
    property var comparison: ({})
    property string note: ""
    property string earliestYmd: ""
    property string latestYmd: ""
    readonly property alias controlState: viewState
    signal mainChosen(var period)
    signal compareOn()
    signal compareRemoved()
    signal choiceChosen(var choice)
    readonly property var bodyStyle: AppTypography.reportBody(AppTypography.context)

    spacing: 0

    FinalCompareControlState {
        id: viewState
        selection: root.selection
        relation: root.relation
        comparison: root.comparison
        note: root.note
        onCompareOn: root.compareOn()
        onCompareRemoved: root.compareRemoved()
        onChoiceChosen: (choice) => root.choiceChosen(choice)
    }
    PageDialogHost { page: root; screenState: viewState }
    Component.onCompleted: viewState.setShown(true)
    Component.onDestruction: viewState.setShown(false)

    component Line: Column {
        property string title
        property string value
        property string titleKey
        property string valueKey
        width: parent ? parent.width : 0
        topPadding: 4
        bottomPadding: 4
        VText {
            objectName: parent.titleKey
            width: parent.width
            wrapMode: Text.WordWrap
            text: parent.title
            font: root.bodyStyle.font
            color: AppColors.muted
        }
        VText {
            objectName: parent.valueKey
            width: parent.width
            wrapMode: Text.WordWrap
            text: parent.value
            font: root.bodyStyle.font
            color: root.bodyStyle.color
        }
    }

    FinalDateControl {
        visible: !viewState.comparing
        width: root.width
        height: visible ? implicitHeight : 0
        changeKey: viewState.comparing ? "" : "final-main-change"
        rangeKey: viewState.comparing ? "" : "final-main-applied"
        selection: root.selection
        earliestYmd: root.earliestYmd
        latestYmd: root.latestYmd
        onPeriodChosen: (period) => root.mainChosen(period)
    }

    Rectangle {
        objectName: "final-compare-box"
        visible: viewState.comparing
        width: root.width
        height: visible ? boxRow.height + 16 : 0
        radius: 12
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Item {
            id: boxRow
            x: 12
            y: 8
            width: parent.width - 24
            height: lines.height
            Column {
                id: lines
                width: parent.width - change.width - 8
                Line {
                    title: "Main period"
                    value: viewState.mainText
                    valueKey: viewState.comparing ? "final-main-applied" : ""
                }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Line {
                    title: viewState.compareTitle
                    value: viewState.comparisonText
                    titleKey: "final-compare-relation"
                    valueKey: "final-comparison-applied"
                }
                StyledText {
                    objectName: "final-comparison-used"
                    role: "caption"
                    visible: viewState.note !== ""
                    width: parent.width
                    bottomPadding: 4
                    wrapMode: Text.WordWrap
                    text: viewState.note
                }
            }
            VButton {
                id: change
                objectName: "final-compare-change"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                look: FinalLooks.compare
                text: "Change"
                onTapped: viewState.change()
            }
        }
    }

    Item {
        width: root.width
        height: toggle.height
        // One button for both: "Compare" and "Remove comparison" never show together.
        VButton {
            id: toggle
            objectName: "sales-compare-toggle"
            anchors.right: parent.right
            look: FinalLooks.compare
            iconName: viewState.comparing ? "close" : "add"
            text: viewState.comparing ? "Remove comparison" : "Compare"
            onTapped: viewState.comparing ? viewState.remove() : viewState.turnOn()
        }
    }
}
