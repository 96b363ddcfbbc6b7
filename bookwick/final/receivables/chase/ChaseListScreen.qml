pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Chase

// "Who needs a follow-up?": the Call-today answer over the follow-up list in tabs, a customer's chase
// detail in its place, or, with `preview`, the card another screen embeds. The state reads, checks and
// words everything; this view lays it out.
Rectangle {
    id: screen
    objectName: "chaseListScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromDate
    property string fromYmd
    property string asOn
    property string asOnYmd
    property string toYmd
    property string toDate
    property string ledgerGuid
    property bool stuck: false
    property bool preview: false
    property bool pencil: false
    property bool fromCustomer: false
    property var rpc
    property var call
    property var api
    property var dateApi
    property var onOverdueHistory
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property bool dark: AppTypography.isDark
    color: preview ? "transparent" : AppColors.page
    implicitHeight: preview ? card.implicitHeight : 0

    ChaseListState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, fromDate: fromDate || fromYmd,
                 asOn: asOn || asOnYmd || toYmd || toDate, rpc: rpc, call: call, api: api, ledgerGuid: ledgerGuid,
                 stuck: stuck, preview: preview, pencil: pencil, fromCustomer: fromCustomer,
                 onOverdueHistory: onOverdueHistory }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.close()
    onCompanyGuidChanged: if (_opened) viewState.open(inputs())
    onAsOnChanged: if (_opened) viewState.open(inputs())
    onToYmdChanged: if (_opened) viewState.open(inputs())
    onFromDateChanged: if (_opened) viewState.open(inputs())
    function takeBack() { return viewState.takeBack() }
    function tone(name) { return viewState.colour(name, screen.dark) }

    ChaseListCard {
        id: card
        visible: screen.preview
        width: parent.width
        viewState: viewState
    }

    Item {
        anchors.fill: parent
        visible: !screen.preview

        Rectangle {
            id: bar
            z: 2
            width: screen.width
            height: Math.max(AppTypography.scale * 18 > 25 ? 112 : 72, titleText.implicitHeight + 16)
            color: AppColors.page
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
            Item {
                id: back
                objectName: "chase-back"
                visible: viewState.backShown
                x: 8
                width: visible ? 44 : 0
                height: 44
                anchors.verticalCenter: parent.verticalCenter
                StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
                VTapArea { Accessible.name: viewState.backTip; onTapped: viewState.backToList(); HoverHandler { id: backHover } }
                VToolTip { text: viewState.backTip; visible: backHover.hovered; delay: 500 }
            }
            Item {
                id: pageBack
                objectName: "backButton"
                visible: !viewState.backShown && Navigator.depth > 1
                x: 8
                width: visible ? 44 : 0
                height: 44
                anchors.verticalCenter: parent.verticalCenter
                StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
                VTapArea { Accessible.name: "Back"; onTapped: Navigator.back(); HoverHandler { id: pageBackHover } }
                VToolTip { text: "Back"; visible: pageBackHover.hovered; delay: 500 }
            }
            StyledText {
                id: titleText
                x: back.x + back.width + pageBack.width + 8
                width: Math.max(0, screen.width - x - 60)
                anchors.verticalCenter: parent.verticalCenter
                role: "reportTitle"
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: "Who needs a follow-up?"
            }
            Item {
                objectName: "chase-info"
                visible: viewState.infoShown
                width: 44
                height: 44
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 20; text: "ⓘ" }
                VTapArea { Accessible.name: "How this list is made"; onTapped: viewState.showInfo(); HoverHandler { id: infoHover } }
                VToolTip { text: "How this list is made"; visible: infoHover.hovered; delay: 500 }
            }
        }

        component Line: StyledText {
            role: "reportBody"
            width: parent ? parent.width : 0
            wrapMode: Text.Wrap
        }

        Column {
            objectName: "chase-loading"
            visible: viewState.phase === ChaseListState.Loading
            anchors.centerIn: parent
            width: screen.bodyWidth
            spacing: 12
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
            Line { horizontalAlignment: Text.AlignHCenter; text: viewState.loadingLine }
        }

        Column {
            objectName: "chase-failed"
            visible: viewState.phase === ChaseListState.Failed
            anchors.centerIn: parent
            width: screen.bodyWidth
            spacing: 12
            Line { horizontalAlignment: Text.AlignHCenter; text: "The chase list could not be loaded" }
            RetryAction {
                objectName: "chase-retry"
                anchors.horizontalCenter: parent.horizontalCenter
                // The style's button: its font and colours, 4 around the text, at least 80 by 24 (the style's faint
                // gradient is a plain fill here).
                font: Application.font
                color: palette.buttonText
                fill: Qt.lighter(palette.button, 1.13)
                borderColor: Qt.darker(palette.window, 1.4)
                borderWidth: 1
                padding: 4
                minHeight: 0
                width: Math.max(80, implicitWidth)
                height: Math.max(24, implicitHeight - 8)
                radius: 2
                onRetried: viewState.retry()
            }
        }

        Flickable {
            id: missing
            visible: viewState.phase === ChaseListState.Missing
            anchors.fill: parent
            anchors.topMargin: bar.height
            contentHeight: missingColumn.height + 32
            clip: true
            Column {
                id: missingColumn
                objectName: "chase-missing"
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 12
                Line { role: "reportTitle"; text: viewState.missingName }
                VButton {
                    look: FinalLooks.asOn; text: AuditDates.asOnLabel(viewState.asOn); iconName: "calendar"
                    onTapped: viewState.chooseAsOn()
                }
                Line { text: "This customer has no entry in the follow-up or check-terms list on this date. This does not mean the ledger balance is zero." }
                VButton {
                    look: FinalLooks.linkAction
                    width: Math.min(implicitWidth, parent.width); wrap: true
                    objectName: "chase-missing-back"
                    text: viewState.missingBack
                    onTapped: viewState.backToList()
                }
            }
        }

        BoundLoader {
            objectName: "chase-detail-host"
            anchors.fill: parent
            anchors.topMargin: bar.height
            active: viewState.phase === ChaseListState.Detail && viewState.detail !== null
            sourceComponent: CustomerChaseDetail { detail: viewState.detail; bodyWidth: screen.bodyWidth }
        }

        Flickable {
            id: list
            objectName: "chase-customer-list"
            visible: viewState.phase === ChaseListState.List
            anchors.fill: parent
            anchors.topMargin: bar.height
            contentHeight: listColumn.height + 32
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: listColumn
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 12
                Line { role: "reportName"; text: viewState.companyName }
                VButton {
                    objectName: "chase-change-date"; look: FinalLooks.asOn; text: AuditDates.asOnLabel(viewState.asOn); iconName: "calendar"
                    onTapped: viewState.chooseAsOn()
                }
                Line { role: "caption"; text: "Including GST" }
                ChaseAnswerCard { width: parent.width; viewState: viewState }
                Line { role: "reportSection"; text: "Everyone to follow up" }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: viewState.tabs
                        delegate: Rectangle {
                            id: tabDelegate
                            required property var line
                            objectName: "chase-tab-" + line.key
                            width: tabText.implicitWidth + 24
                            height: Math.max(36, tabText.implicitHeight + 12)
                            radius: height / 2
                            color: line.selected ? AppColors.card : AppColors.track
                            border.width: 1
                            border.color: line.selected ? AppColors.accent : AppColors.border
                            Accessible.selected: line.selected
                            StyledText {
                                id: tabText
                                anchors.centerIn: parent
                                role: "reportBody"
                                tint: tabDelegate.line.selected ? AppColors.accent : AppColors.muted
                                text: tabDelegate.line.label
                            }
                            VTapArea { Accessible.name: tabDelegate.line.label; onTapped: viewState.pickTabKey(tabDelegate.line.key) }
                        }
                    }
                }
                Item {
                    objectName: "chase-section-head"
                    width: parent.width
                    height: headColumn.height + 8
                    Rectangle { width: 4; height: parent.height; color: screen.tone(viewState.head.tone || "muted") }
                    Column {
                        id: headColumn
                        x: 12
                        y: 4
                        width: parent.width - 12
                        spacing: 4
                        Item {
                            width: parent.width
                            height: Math.max(headTitle.height, headAmount.height)
                            StyledText {
                                id: headTitle
                                width: parent.width - headAmount.width - 8
                                role: "reportName"
                                weight: Font.Bold
                                wrapMode: Text.Wrap
                                tint: viewState.head.late ? screen.tone("overdue") : AppColors.ink
                                text: viewState.head.title || ""
                            }
                            StyledText {
                                id: headAmount
                                anchors.right: parent.right
                                role: "reportMetric"
                                text: viewState.head.amount || ""
                            }
                        }
                        Line { role: "caption"; text: viewState.head.note || "" }
                    }
                }
                TextField {
                    id: searchField
                    objectName: "chase-search"
                    width: parent.width
                    placeholderText: "Search customer"
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    // The page's body text at the text scale, not the platform's small default.
                    font: AppTypography.reportBody(AppTypography.context).font
                    leftPadding: 36
                    rightPadding: clear.visible ? 40 : 12
                    text: viewState.search
                    onTextEdited: viewState.setSearch(text)
                    StyledText { x: 12; anchors.verticalCenter: parent.verticalCenter; role: "reportBody"; tint: AppColors.muted; text: "⌕" }
                    Item {
                        id: clear
                        objectName: "chase-search-clear"
                        visible: searchField.text.length > 0
                        width: 36
                        height: 36
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        StyledText { anchors.centerIn: parent; role: "reportBody"; tint: AppColors.muted; text: "×" }
                        VTapArea { Accessible.name: "Clear search"; onTapped: viewState.setSearch(""); HoverHandler { id: clearHover } }
                        VToolTip { text: "Clear search"; visible: clearHover.hovered; delay: 500 }
                    }
                }
                Line {
                    objectName: "chase-empty"
                    visible: text.length > 0
                    horizontalAlignment: Text.AlignHCenter
                    text: viewState.emptyLine
                }
                Rectangle {
                    objectName: "chase-rows"
                    visible: viewState.rows.count > 0
                    width: parent.width
                    height: rowsColumn.height
                    radius: 12
                    color: AppColors.card
                    border.width: 1
                    border.color: AppColors.border
                    Column {
                        id: rowsColumn
                        width: parent.width
                        Repeater {
                            model: viewState.rows
                            delegate: ChaseRowView {
                                required property var line
                                required property string rowKey
                                width: rowsColumn.width
                                row: line
                                objectName: rowKey
                                onOpened: viewState.openRow(line.guid)
                            }
                        }
                    }
                }
                VButton {
                    look: FinalLooks.linkAction
                    width: Math.min(implicitWidth, parent.width); wrap: true
                    objectName: "chase-load-more"
                    visible: text.length > 0
                    text: viewState.moreText
                    onTapped: viewState.loadMore()
                }
                Line { objectName: "chase-count"; role: "caption"; visible: text.length > 0; text: viewState.countLine }
            }
        }
    }
}
