pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The period box of question screens and snapshots: the main line and, when comparing, the comparison line,
// each with its own Change; an as-on form for balances. Plain when single: only the period button. The screen
// owns both periods and takes a changed one from the signals (never the same dates again).
//   selection, comparison ({} for none), asOn, compare, plainWhenSingle, earliestYmd, latestYmd, tones, ctx;
//   mainChosen(period), comparisonChosen(period).
Item {
    id: root
    property var selection: ({})
    property var comparison: ({})
    property bool asOn: false
    property bool compare: false
    property bool plainWhenSingle: false
    property string earliestYmd: ""
    property string latestYmd: ""
    // A page's own palette, as FinalDateControl takes it (`tones`, `ctx`); by default the app theme's.
    property var tones: null
    property var ctx: AppTypography.context
    readonly property color mutedColor: tones ? tones.muted : AppColors.muted
    readonly property color borderColor: tones ? tones.border : AppColors.border
    readonly property alias controlState: viewState
    signal mainChosen(var period)
    signal comparisonChosen(var period)
    readonly property var bodyStyle: AppTypography.reportBody(ctx)
    // The change buttons' text: the report action in the page's accent.
    readonly property var changeStyle: AppTypography.reportAction(ctx, tones ? tones.accent : AppColors.accent, true)

    implicitWidth: 360
    implicitHeight: viewState.plain ? plainControl.implicitHeight : box.height

    FinalComparisonDateControlState {
        id: viewState
        selection: root.selection
        comparison: root.comparison
        asOn: root.asOn
        compare: root.compare
        plainWhenSingle: root.plainWhenSingle
        earliestYmd: root.earliestYmd
        latestYmd: root.latestYmd
        lineWidth: box.width - 24
        textScale: AppTypography.scale
        onMainChosen: (period) => root.mainChosen(period)
        onComparisonChosen: (period) => root.comparisonChosen(period)
    }
    PageDialogHost { page: root; screenState: viewState }
    Component.onCompleted: viewState.setShown(true)
    Component.onDestruction: viewState.setShown(false)

    FinalDateControl {
        id: plainControl
        visible: viewState.plain
        width: root.width
        changeKey: viewState.plain ? "final-main-change" : ""
        rangeKey: viewState.plain ? "final-main-applied" : ""
        selection: root.selection
        earliestYmd: root.earliestYmd
        latestYmd: root.latestYmd
        tones: root.tones
        ctx: root.ctx
        onPeriodChosen: (period) => root.mainChosen(period)
    }

    // A line: narrow, the title and Change on one row and the value under them; wide, the title over the value
    // on the left and Change on the right.
    component Line: Item {
        id: line
        property string title
        property string value
        property string changeKey
        property string valueKey
        signal change()
        width: parent ? parent.width : 0
        height: viewState.narrow ? narrowColumn.height : Math.max(wideTexts.height, wideButton.height) + 8

        Column {
            id: narrowColumn
            visible: viewState.narrow
            width: parent.width
            bottomPadding: 4
            // The title and Change on one row; Change goes under a title too long to share it.
            Item {
                readonly property bool shared: narrowTitle.implicitWidth + narrowButton.width - 8 + 4 <= width
                width: parent.width
                height: shared ? Math.max(narrowTitle.height, narrowButton.height)
                               : narrowTitle.height + narrowButton.height
                VText {
                    id: narrowTitle
                    y: parent.shared ? (parent.height - height) / 2 : 4
                    width: parent.shared ? implicitWidth : parent.width
                    wrapMode: Text.WordWrap
                    text: line.title
                    font: root.bodyStyle.font
                    color: root.mutedColor
                }
                VButton {
                    id: narrowButton
                    objectName: viewState.narrow ? line.changeKey : ""
                    anchors.right: parent.right
                    anchors.rightMargin: -8
                    y: parent.shared ? (parent.height - height) / 2 : narrowTitle.height
                    look: FinalLooks.compare
                    text: "Change"
                    textStyle: root.changeStyle
                    active: !viewState.busy
                    onTapped: line.change()
                }
            }
            VText {
                objectName: viewState.narrow ? line.valueKey : ""
                width: parent.width
                wrapMode: Text.WordWrap
                text: line.value
                font: root.bodyStyle.font
                color: root.bodyStyle.color
            }
        }
        Column {
            id: wideTexts
            visible: !viewState.narrow
            y: 4
            width: parent.width - wideButton.width - 8
            VText {
                width: parent.width
                wrapMode: Text.WordWrap
                text: line.title
                font: root.bodyStyle.font
                color: root.mutedColor
            }
            VText {
                objectName: viewState.narrow ? "" : line.valueKey
                width: parent.width
                wrapMode: Text.WordWrap
                text: line.value
                font: root.bodyStyle.font
                color: root.bodyStyle.color
            }
        }
        VButton {
            id: wideButton
            visible: !viewState.narrow
            objectName: viewState.narrow ? "" : line.changeKey
            anchors.right: parent.right
            anchors.rightMargin: -8
            anchors.verticalCenter: parent.verticalCenter
            look: FinalLooks.compare
            text: "Change"
            textStyle: root.changeStyle
            active: !viewState.busy
            onTapped: line.change()
        }
    }

    Rectangle {
        id: box
        objectName: "final-comparison-box"
        visible: !viewState.plain
        width: root.width
        height: lines.height + 8
        radius: 12
        color: root.tones ? root.tones.card : AppColors.card
        border.width: 1
        border.color: root.borderColor
        Column {
            id: lines
            x: 12
            y: 4
            width: parent.width - 24
            Line {
                title: viewState.mainTitle
                value: viewState.mainValue
                changeKey: "final-main-change"
                valueKey: "final-main-applied"
                onChange: viewState.changeMain()
            }
            Rectangle {
                visible: root.compare
                width: parent.width
                height: 1
                color: root.borderColor
            }
            Line {
                visible: root.compare
                title: "Compare with"
                value: viewState.comparisonValue
                changeKey: "final-comparison-change"
                valueKey: "final-comparison-applied"
                onChange: viewState.changeComparison()
            }
        }
    }
}
