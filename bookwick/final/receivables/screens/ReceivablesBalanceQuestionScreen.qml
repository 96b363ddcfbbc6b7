pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.DashboardCards
import Velmora.Final.Receivables

// "Who owes us?" or "Customer credit balances" on one day: the company and the as-on button, then the hero
// figure, the customers with a search and "Load N more", the workings to net receivables and the two
// actions. The state reads and checks the answer and words every line; this view lays them out.
Rectangle {
    id: screen
    objectName: "receivablesBalanceQuestionScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string company
    property string asOn
    property string asOnYmd
    property string fromDate
    property string fromYmd
    property string toYmd
    property bool credit
    property var rpc
    property var call
    property var api
    property bool periodApi
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property bool stackedCredit: viewState.creditRowStacked(screen.width, AppTypography.scale)
    color: AppColors.page

    BalanceQuestionState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName || company, asOn: asOn || asOnYmd || toYmd,
                 fromDate: fromDate || fromYmd, credit: credit, rpc: rpc, call: call, api: api }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.close()
    onCompanyGuidChanged: if (_opened) viewState.open(inputs())
    onAsOnChanged: if (_opened) viewState.open(inputs())
    onCreditChanged: if (_opened) viewState.open(inputs())

    Rectangle {
        id: bar
        z: 2
        width: screen.width
        height: Math.max(56 * AppTypography.scale, titleText.implicitHeight + 16)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            visible: Navigator.depth > 1
            x: 8
            width: visible ? 44 : 0
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea { id: backTap; Accessible.name: "Back"; onTapped: Navigator.back(); HoverHandler { id: backHover } }
            VToolTip { text: "Back"; visible: backHover.hovered; delay: 500 }
        }
        StyledText {
            id: titleText
            objectName: "receivables-question-title"
            x: back.x + back.width + 8
            width: Math.max(0, screen.width - x - 16)
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: viewState.title
        }
    }

    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }

    Flickable {
        id: list
        objectName: "receivables-question-scroll"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: column.height + 32
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        // Pulling the list down reads again.
        onDragEnded: if (contentY < -72 && !viewState.loading) viewState.retry()
        ScrollBar.vertical: ScrollBar {}
        // Shown while the list is pulled past its top; the read's own spinner takes over once it runs.
        BusyIndicator {
            objectName: "receivables-question-pulling"
            visible: list.contentY < -24
            running: visible
            width: 32; height: 32
            x: (list.width - width) / 2
            y: -44
        }
        Column {
            id: column
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            y: 16
            spacing: 12
            Line { objectName: "receivables-question-company"; role: "reportName"; text: viewState.companyName }
            VButton {
                objectName: "receivables-question-as-on"
                look: FinalLooks.asOn
                text: AuditDates.asOnLabel(viewState.asOn)
                iconName: "calendar"
                enabled: viewState.status !== ScreenState.Loading && viewState.status !== ScreenState.Idle
                opacity: enabled ? 1 : 0.5
                onTapped: viewState.chooseDate()
            }
            BusyIndicator {
                objectName: "receivables-question-loading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: viewState.status === ScreenState.Loading || viewState.status === ScreenState.Idle
                running: visible
            }
            OnbCard {
                objectName: "receivables-question-failed"
                visible: viewState.status === ScreenState.Failed
                width: parent.width
                RetryPrompt {
                    width: parent.width
                    text: viewState.errorText
                    actionName: "receivables-question-retry"
                    onRetried: viewState.retry()
                }
            }
            Column {
                objectName: "receivables-question-body"
                visible: viewState.status === ScreenState.Loaded
                width: parent.width
                spacing: 12
                OnbCard {
                    objectName: "receivables-question-hero"
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 6
                        StyledText { width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: viewState.heroHeading }
                        StyledText {
                            objectName: "receivables-question-figure"
                            width: parent.width
                            role: "reportHero"; size: viewState.heroSize(screen.width)
                            wrapMode: Text.Wrap
                            text: viewState.heroValue
                        }
                        QbExactAmount { objectName: "receivables-question-exact"; width: parent.width; wrap: true; text: viewState.heroExact }
                        Line { objectName: "receivables-question-count"; text: viewState.countLine }
                        Line { text: "Including GST" }
                        QbNote { visible: viewState.credit; text: "Credit balances may include advances and adjustments." }
                    }
                }
                QbListCard {
                    objectName: "receivables-question-list"
                    width: parent.width
                    title: viewState.listTitle
                    header: TextField {
                        objectName: "receivables-question-search"
                        width: parent ? parent.width : 0
                        height: Math.max(44, contentHeight + 20)
                        leftPadding: 36
                        rightPadding: viewState.clearShown ? 44 : 12
                        text: viewState.search
                        placeholderText: "Search"
                        placeholderTextColor: AppColors.muted
                        color: AppColors.ink
                        font.pixelSize: 14.5 * AppTypography.scale
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        onTextEdited: viewState.setSearch(text)
                        Accessible.name: "Search"
                        background: Rectangle {
                            radius: 10
                            color: AppColors.card
                            border.width: parent.activeFocus ? 2 : 1
                            border.color: parent.activeFocus ? AppColors.accent : AppColors.border
                            QbGlyph { kind: "search"; x: 10; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                        }
                        Item {
                            objectName: "receivables-question-clear"
                            visible: viewState.clearShown
                            anchors.right: parent.right
                            width: 44; height: parent.height
                            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "✕" }
                            VTapArea { id: clearTap; Accessible.name: "Clear search"; onTapped: viewState.clearSearch(); HoverHandler { id: clearHover } }
                            VToolTip { text: "Clear search"; visible: clearHover.hovered; delay: 500 }
                        }
                    }
                    footer: viewState.moreText !== "" ? moreButton : null
                    Line {
                        objectName: "receivables-question-empty"
                        visible: text !== ""
                        x: 16; width: parent.width - 32
                        topPadding: 12; bottomPadding: 12
                        text: viewState.emptyLine
                    }
                    // A row is made without loaders: a "Load more" makes ten at once, and each loader a row
                    // held cost more than the row's own text.
                    Repeater {
                        model: viewState.rows
                        delegate: viewState.credit ? creditRow : owingRow
                    }
                    Component {
                        id: owingRow
                        Item {
                            id: row
                            required property int index
                            required property string rowKey
                            required property string ledgerGuid
                            required property string name
                            required property string amount
                            required property string side
                            objectName: "receivable-customer-" + ledgerGuid
                            width: parent ? parent.width : 0
                            height: body.height + 24
                            Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: AppColors.border }
                            // Laid out as the ledger lists lay out a party: the name in 3 shares beside the amount
                            // in up to 2 when there is room, else the amount right-aligned on a line under it.
                            Item {
                                id: body
                                x: 16; y: 12
                                width: parent.width - 32
                                readonly property bool sideBySide: DashKit.sideBySide(width, AppTypography.scale)
                                readonly property real share: Math.max(0, width - 12) / 5
                                height: sideBySide ? Math.max(nameRow.height, amountRow.height) : nameRow.height + 8 + amountRow.height
                                Row {
                                    id: nameRow
                                    width: body.sideBySide ? 3 * body.share : body.width
                                    spacing: 6
                                    StyledText { width: Math.min(implicitWidth, body.width - 24); role: "reportName"; wrapMode: Text.Wrap; text: row.name }
                                    StyledText { role: "reportAction"; tint: AppColors.accent; text: "›" }
                                }
                                Row {
                                    id: amountRow
                                    width: Math.min(implicitWidth, body.sideBySide ? 2 * body.share : body.width)
                                    x: body.sideBySide ? nameRow.width + 12 : body.width - width
                                    y: body.sideBySide ? 0 : nameRow.height + 8
                                    spacing: 6
                                    QbExactAmount { width: implicitWidth; prominent: true; text: row.amount }
                                    StyledText { role: "reportBody"; text: row.side }
                                }
                            }
                            VTapArea { Accessible.name: row.name; onTapped: viewState.openCustomer(row.rowKey) }
                        }
                    }
                    Component {
                        id: creditRow
                        Item {
                            id: row
                            required property int index
                            required property string rowKey
                            required property string ledgerGuid
                            required property string name
                            required property string amount
                            required property string side
                            objectName: "receivable-customer-" + ledgerGuid
                            width: parent ? parent.width : 0
                            height: creditLayout.height + 24
                            Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: AppColors.border }
                            Item {
                                id: creditLayout
                                x: 16; y: 12
                                width: parent.width - 32
                                height: screen.stackedCredit ? creditName.height + 6 + creditAmount.height
                                                             : Math.max(creditName.height, creditAmount.height)
                                StyledText {
                                    id: creditName
                                    width: screen.stackedCredit ? parent.width - 24 : parent.width - 24 - 12 - creditAmount.width
                                    role: "reportName"; wrapMode: Text.Wrap; text: row.name
                                }
                                Row {
                                    id: creditAmount
                                    x: screen.stackedCredit ? 0 : creditName.width + 12
                                    y: screen.stackedCredit ? creditName.height + 6 : 0
                                    spacing: 12
                                    QbExactAmount { width: implicitWidth; prominent: true; text: row.amount }
                                    StyledText { role: "reportBody"; text: row.side }
                                }
                                StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
                            }
                            VTapArea { Accessible.name: row.name; onTapped: viewState.openCustomer(row.rowKey) }
                        }
                    }
                }
                OnbCard {
                    objectName: "receivables-question-workings-card"
                    width: parent.width
                    Column {
                        width: parent.width
                        Item {
                            objectName: "receivables-question-workings"
                            width: parent.width
                            height: Math.max(48, workingsTitle.implicitHeight + 16)
                            StyledText {
                                id: workingsTitle
                                width: parent.width - 32
                                anchors.verticalCenter: parent.verticalCenter
                                role: "reportSection"; wrapMode: Text.Wrap
                                text: "How this relates to net receivables"
                            }
                            StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: viewState.workingsOpen ? "▴" : "▾" }
                            VTapArea { Accessible.name: workingsTitle.text; onTapped: viewState.toggleWorkings() }
                        }
                        Repeater {
                            model: viewState.workingsOpen ? viewState.workings : null
                            delegate: Column {
                                id: workingDelegate
                                required property string label
                                required property string amount
                                required property int index
                                objectName: "receivables-question-working-" + index
                                width: parent ? parent.width : 0
                                topPadding: 12; bottomPadding: 12
                                spacing: 4
                                Line { text: workingDelegate.label }
                                QbExactAmount { width: parent.width; text: workingDelegate.amount }
                            }
                        }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    VButton {
                        look: FinalLooks.linkAction
                        width: Math.min(implicitWidth, parent.width); wrap: true
                        objectName: "receivables-question-about"
                        text: "ⓘ  About these balances"
                        onTapped: viewState.info()
                    }
                    VButton {
                        look: FinalLooks.linkAction
                        objectName: "receivables-question-share"
                        text: "⇪  Share this list"
                        onTapped: viewState.exportList()
                    }
                }
            }
        }
    }
    VButton {
        id: moreButton
        role: VButton.Footer
        width: parent ? parent.width : implicitWidth
        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
        color: AppColors.accent
        objectName: "receivables-question-more"
        visible: viewState.moreText !== ""
        text: viewState.moreText
        onTapped: viewState.loadMore()
    }
}
