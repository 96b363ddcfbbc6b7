pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.AiAskFab
import Velmora.Final.Expenses

// Where the money went for one company and period: the expenses booked, the headline expense questions
// as large doors, and the other expense questions under "More expense questions". The state decides.
//   companyGuid, companyName, fromYmd, toYmd, api.
Rectangle {
    id: screen
    objectName: "expensesDashboardScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var api: null
    color: AppColors.page

    FinalExpensesDashboardScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({
        companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, api: api
    })

    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property real bodyX: Math.max(16, (width - 760) / 2 + 16)

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        inlineStates: true
        barItem: PageBar {
            look: QbLooks.bar
            title: "Expenses"
            titleName: "expenses-dashboard-title"
            z: 1
        }

        Flickable {
            id: body
            objectName: "expenses-dashboard-list"
            width: parent.width
            height: parent.height
            contentHeight: column.implicitHeight + 32 + (viewState.showAsk ? 88 : 0)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 12

                StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName }
                FinalDateControl {
                    objectName: "expenses-dashboard-period"
                    width: parent.width
                    showShortcuts: true
                    rangeKey: "final-date-applied"
                    selection: viewState.selection
                    onPeriodChosen: (period) => viewState.applyPeriodMap(period)
                }

                // The hero: the expenses booked.
                OnbCard {
                    objectName: "expenses-dashboard-hero"
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 8
                        Item {
                            width: parent.width
                            height: Math.max(heroLabel.implicitHeight, info.visible ? 44 : 0)
                            StyledText {
                                id: heroLabel
                                role: "reportSection"
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - (info.visible ? info.width + 8 : 0)
                                wrapMode: Text.Wrap
                                text: "Expenses booked"
                            }
                            OnbTextAction {
                                id: info
                                objectName: "expenses-dashboard-info"
                                visible: viewState.infoShown
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                label: "What is counted?"
                                onTapped: viewState.openInformation()
                            }
                        }
                        ProgressBar {
                            objectName: "expenses-dashboard-hero-loading"
                            visible: viewState.heroLoading
                            width: parent.width
                            indeterminate: true
                        }
                        QbSummaryMoney {
                            objectName: "expenses-dashboard-total"
                            visible: !viewState.heroLoading
                            width: parent.width
                            hero: true
                            showExact: true
                            value: viewState.total === undefined ? null : viewState.total
                        }
                        StyledText {
                            objectName: "expenses-dashboard-line"
                            visible: !viewState.heroLoading && text.length > 0
                            role: "reportBody"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.heroLine
                        }
                        StyledText {
                            objectName: "expenses-dashboard-zero"
                            visible: text.length > 0
                            role: "reportBody"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.zeroLine
                        }
                        RetryAction {
                            objectName: "expenses-dashboard-retry"
                            visible: viewState.heroRetry
                            onRetried: viewState.retrySummary()
                            // The link look: the strong label, underlined, the whole padded line pressable.
                            font: AppTypography.style("labelStrong", AppTypography.context).font
                            color: AppTypography.style("labelStrong", AppTypography.context).color
                            padding: 0
                            minHeight: 0
                            Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                        }
                    }
                }

                Repeater {
                    // The three headline doors at most.
                    model: viewState.bigDoors
                    delegate: OnbCard {
                        id: bigDoor
                        required property string key
                        required property string questionId
                        required property string title
                        required property string line
                        required property bool callable
                        objectName: key
                        width: column.width
                        Door {
                            width: parent.width
                            doorTitle: bigDoor.title
                            doorLine: bigDoor.line
                            callable: bigDoor.callable
                            onOpened: viewState.openDoor(bigDoor.questionId)
                        }
                    }
                }

                Column {
                    objectName: "expenses-dashboard-directory-failed"
                    visible: viewState.directoryFailed
                    width: parent.width
                    spacing: 8
                    StyledText {
                        role: "reportBody"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Expense questions could not be loaded."
                    }
                    RetryAction {
                        objectName: "expenses-dashboard-directory-retry"
                        onRetried: viewState.retryDirectory()
                        // The link look: the strong label, underlined, the whole padded line pressable.
                        font: AppTypography.style("labelStrong", AppTypography.context).font
                        color: AppTypography.style("labelStrong", AppTypography.context).color
                        padding: 0
                        minHeight: 0
                        Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                    }
                }
                BusyIndicator {
                    objectName: "expenses-dashboard-directory-loading"
                    visible: viewState.directoryLoading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                }

                StyledText {
                    objectName: "expenses-dashboard-more-title"
                    visible: viewState.plainDoors.count > 0
                    role: "reportSection"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "More expense questions"
                }
                OnbCard {
                    objectName: "expenses-dashboard-more"
                    visible: viewState.plainDoors.count > 0
                    width: parent.width
                    padding: 0
                    Column {
                        width: parent.width
                        Repeater {
                            // The server's other expense questions: a short list.
                            model: viewState.plainDoors
                            delegate: Column {
                                id: plainDoor
                                required property int index
                                required property string key
                                required property string questionId
                                required property string title
                                required property string line
                                required property bool callable
                                objectName: key
                                width: parent ? parent.width : 0
                                Rectangle { visible: plainDoor.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                Door {
                                    x: 16
                                    width: parent.width - 32
                                    doorTitle: plainDoor.title
                                    doorLine: plainDoor.line
                                    callable: plainDoor.callable
                                    onOpened: viewState.openDoor(plainDoor.questionId)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    AiAskScreenFab {
        visible: viewState.showAsk
        scopeId: "expenses"
        companyGuid: viewState.companyGuid
        companyName: viewState.companyName
        fromYmd: viewState.fromYmd
        toYmd: viewState.toYmd
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
    }

    // A door: its wording, the line under it, and a chevron when it opens.
    component Door: Item {
        id: door
        property string doorTitle
        property string doorLine
        property bool callable: false
        signal opened()
        implicitHeight: Math.max(48, texts.implicitHeight + 24)
        height: implicitHeight
        Accessible.role: Accessible.Button
        Accessible.name: doorTitle
        VTapArea {
            visible: door.callable
            enabled: door.callable
            Accessible.name: door.doorTitle
            onTapped: door.opened()
        }
        Column {
            id: texts
            y: 12
            width: parent.width - (door.callable ? 24 : 0)
            spacing: 2
            StyledText { role: "reportName"; width: parent.width; wrapMode: Text.Wrap; text: door.doorTitle }
            StyledText {
                visible: door.doorLine.length > 0
                role: "reportBody"
                width: parent.width
                wrapMode: Text.Wrap
                text: door.doorLine
            }
        }
        StyledText {
            visible: door.callable
            role: "reportBody"
            tint: AppColors.accent
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "›"
        }
    }
}
