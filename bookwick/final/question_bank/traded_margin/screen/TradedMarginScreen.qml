pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.TradedMargin

// "Traded-item margin": the item picker until an item is loaded, then one view at a time (overview, working,
// bills, one bill, the monthly trend) as lines the state words. The back step walks the views back first.
//   companyGuid, companyName, fromYmd, toYmd, itemGuid, trend, yearToDate / ownPeriod, api / call: as the
//   openers send them.
Rectangle {
    id: screen
    objectName: "tradedMarginScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string itemGuid
    property bool trend: false
    property var yearToDate: undefined
    property bool ownPeriod: false
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    // The navigator asks the page first: a view other than the overview steps back within the page.
    function takeBack() { return viewState.stepBack() }

    TradedMarginScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        var p = { companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, itemGuid: itemGuid,
                  trend: trend, ownPeriod: ownPeriod, api: api, call: call }
        if (yearToDate !== undefined) p.yearToDate = yearToDate
        viewState.open(p)
    }
    Component.onDestruction: viewState.setShown(false)

    component Line: StyledText {
        role: "reportBody"
        context: screen.ctx
        tint: AppColors.ink
        wrapMode: Text.Wrap
    }

    // The bar: back and the title.
    Rectangle {
        id: bar
        width: parent.width
        height: Math.max(64, titleText.implicitHeight + 20)
        color: AppColors.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        VButton {
            id: back
            role: VButton.Text
            look: MarginLooks.back
            objectName: "backButton"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "‹ Back"; accessibleName: "Back"
            onTapped: Navigator.back()
        }
        StyledText {
            id: titleText
            objectName: "tradedMarginTitle"
            x: back.x + back.width + 10
            width: Math.max(0, bar.width - x - 12)
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"; context: screen.ctx
            text: viewState.title
            wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
        }
    }

    BusyIndicator {
        objectName: "tradedMarginLoading"
        visible: viewState.page === TradedMarginScreenState.Spinner
        running: visible
        anchors.centerIn: parent
    }
    Column {
        objectName: "tradedMarginFailed"
        visible: viewState.page === TradedMarginScreenState.Failed
        width: screen.bodyWidth
        x: (screen.width - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Line { objectName: "tradedMarginError"; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: viewState.errorText }
        RetryAction {
            objectName: "tradedMarginRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            font: AppTypography.style("reportAction", AppTypography.context, AppColors.page, undefined, undefined, Font.Normal).font
            color: AppColors.page; fill: AppColors.accent; padding: 14
            onRetried: viewState.retry()
        }
    }

    // The item picker.
    Flickable {
        objectName: "tradedMarginPicker"
        visible: viewState.page === TradedMarginScreenState.Picker
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: pickerColumn.height + 32
        clip: true
        Column {
            id: pickerColumn
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            y: 16
            spacing: 12
            Line { width: parent.width; tint: AppColors.muted; text: viewState.companyName }
            Line { width: parent.width; role: "title"; text: "Choose a traded item" }
            TextField {
                objectName: "tradedMarginSearch"
                width: parent.width
                height: Math.max(44, contentHeight + topPadding + bottomPadding)
                leftPadding: 36
                placeholderText: "Search stock items"
                Accessible.name: "Search stock items"
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                color: AppColors.ink
                placeholderTextColor: AppColors.muted
                font: AppTypography.reportBody(screen.ctx).font
                background: Rectangle { radius: 10; color: AppColors.card; border.color: AppColors.border }
                text: viewState.search
                onTextEdited: viewState.search = text
                Line { x: 12; anchors.verticalCenter: parent.verticalCenter; tint: AppColors.muted; text: "⌕" }
            }
            Line {
                objectName: "tradedMarginNoItems"
                visible: viewState.noItems
                width: parent.width
                text: "No stock items are available in these books."
            }
            Rectangle {
                visible: !viewState.noItems && pickerRepeater.count > 0
                width: parent.width
                height: pickerRows.height
                radius: 12
                color: AppColors.card
                border.color: AppColors.border
                Column {
                    id: pickerRows
                    width: parent.width
                    Repeater {
                        id: pickerRepeater
                        model: viewState.pickerRows
                        delegate: Item {
                            id: pickerRowDelegate
                            required property string guid
                            required property string name
                            required property string unit
                            objectName: "traded-margin-item-" + guid
                            width: pickerRows.width
                            height: Math.max(48, pickText.height + 20)
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: name
                            Keys.onReturnPressed: viewState.pick(guid)
                            Column {
                                id: pickText
                                x: 14; y: 10
                                width: parent.width - 48
                                Line { width: parent.width; role: "reportName"; text: pickerRowDelegate.name }
                                Line { width: parent.width; role: "caption"; tint: AppColors.muted; text: pickerRowDelegate.unit }
                            }
                            Line { x: parent.width - 26; anchors.verticalCenter: parent.verticalCenter; tint: AppColors.muted; text: "›" }
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                            Rectangle {
                                visible: parent.activeFocus
                                anchors.fill: parent; color: "transparent"; border.width: 2; border.color: AppColors.accent
                            }
                            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: viewState.pick(pickerRowDelegate.guid) }
                        }
                    }
                }
            }
        }
    }

    // The answer: the view's lines, the period control among them.
    ListView {
        id: report
        objectName: "tradedMarginLines"
        visible: viewState.page === TradedMarginScreenState.Answer
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        model: viewState.lines
        boundsBehavior: Flickable.StopAtBounds
        ViewPart {
            id: reportHead
            sourceComponent: Component { Item { width: 1; height: 12 } }
        }
        header: reportHead.component
        ViewPart {
            id: reportFoot
            sourceComponent: Component { Item { width: 1; height: 24 } }
        }
        footer: reportFoot.component
        Connections {
            target: viewState
            // A new view opens at its top.
            property int shownView: -1
            function onChanged() {
                if (viewState.view !== shownView) {
                    shownView = viewState.view
                    report.positionViewAtBeginning()
                }
            }
        }
        delegate: Item {
            id: marginRow
            // The roles are the row's own: a row being released outlives its model entry.
            required property var lineKey; required property var role; required property var label
            required property var detail; required property var value; required property var label2
            required property var value2; required property var detail2; required property var rate1
            required property var rate2; required property var rate3; required property var figure1
            required property var figure2; required property var figure3; required property var note
            required property var action; required property var total; required property var expanded
            required property var enabledNow; required property var negative; required property var start
            required property var end; required property var zero; required property var choices
            required property var choiceActions; required property var chosen
            x: (report.width - width) / 2
            width: screen.bodyWidth
            height: marginLine.height
            MarginLineView {
                id: marginLine
                width: parent.width
                line: marginRow
                ctx: screen.ctx
                selection: viewState.selection
                chartColumns: viewState.chartColumns
                onActed: (action) => viewState.act(action)
                onPeriodChosen: (period) => viewState.applyPeriod(period)
                onPeriodControl: (control) => viewState.attachPeriodControl(control)
            }
        }
    }
}
