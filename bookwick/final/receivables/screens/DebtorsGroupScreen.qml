pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.Receivables
import Velmora.Final.Shared

// All debtors as on a day: the totals panel, then the debit, credit and nil sections that fold open and page
// by "Load more". The state reads, checks and words every line; this view lays them out.
Rectangle {
    id: screen
    objectName: "debtorsGroupScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string ledgerGuid
    property string apiClass
    property var rpc
    property var call
    property var api
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page
    // The lines' styles worked out once for the screen, not once a row.
    readonly property var sectionStyle: AppTypography.style("reportSection", AppTypography.context)
    readonly property var nameStyle: AppTypography.style("reportName", AppTypography.context)
    readonly property var bodyStyle: AppTypography.style("reportBody", AppTypography.context)
    readonly property var actionStyle: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
    readonly property var amountStyle: AppTypography.reportMetric(AppTypography.context)
    readonly property font paiseFont: Qt.font({ family: amountStyle.font.family, weight: amountStyle.font.weight,
                                                pixelSize: Math.max(1, Math.round(amountStyle.font.pixelSize * 0.7)) })

    DebtorsGroupState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, fromDate: fromDate || fromYmd, toDate: toDate || toYmd,
                 rpc: rpc, call: call, api: api }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.close()
    onCompanyGuidChanged: if (_opened) viewState.open(inputs())
    onToYmdChanged: if (_opened) viewState.open(inputs())

    AdvancesLight {
        anchors.fill: parent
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
                VTapArea { Accessible.name: "Back"; onTapped: Navigator.back(); HoverHandler { id: backHover } }
                VToolTip { text: "Back"; visible: backHover.hovered; delay: 500 }
            }
            StyledText {
                id: titleText
                x: back.x + back.width + 8
                width: Math.max(0, screen.width - x - 16)
                anchors.verticalCenter: parent.verticalCenter
                role: "reportTitle"
                wrapMode: Text.Wrap
                text: "All debtors"
            }
        }

        component Line: StyledText {
            role: "reportBody"
            width: parent ? parent.width : 0
            wrapMode: Text.Wrap
        }
        component Pair: Item {
            property string label
            property string amount
            width: parent ? parent.width : 0
            height: Math.max(pairLabel.height, pairAmount.height)
            StyledText { id: pairLabel; width: parent.width * 0.55; role: "reportBody"; wrapMode: Text.Wrap; text: parent.label }
            QbExactAmount { id: pairAmount; x: parent.width - width; width: Math.min(implicitWidth, parent.width * 0.45); wrap: true; text: parent.amount }
        }

        component Divider: Rectangle { width: parent ? parent.width : 0; height: 1; color: AppColors.border }
        // A line that opens something, pressed as the kit's tap area is (a click, or Space, Enter or Return with
        // keyboard focus) and read as a button, without an item of its own under each line; the list draws the
        // one focus ring. Its width is the list's from the start (a line has no parent while it is made), so its
        // texts are laid out once.
        component TapLine: Item {
            id: tap
            signal tapped()
            width: sectionList.width
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.onPressAction: tap.tapped()
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    tap.tapped()
                }
            }
            MouseArea { z: 1; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: tap.tapped() }
        }
        component HeaderLine: TapLine {
            id: header
            required property string lineKey
            required property string label
            required property string action
            required property bool open
            required property int index
            objectName: lineKey
            height: Math.max(52, headerText.height + 24)
            Accessible.name: header.label
            onTapped: viewState.toggle(header.action)
            Divider { visible: header.index > 0 }
            VText {
                id: headerText
                x: 16
                width: parent.width - 64
                anchors.verticalCenter: parent.verticalCenter
                font: screen.sectionStyle.font; color: screen.sectionStyle.color
                wrapMode: Text.Wrap
                text: header.label
            }
            VText {
                anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter
                font: screen.actionStyle.font; color: screen.actionStyle.color
                text: header.open ? "▴" : "▾"
            }
        }
        // A debtor as the ledger lists lay a party out: the name, then the amount right-aligned under it with its
        // paise smaller, as plain texts (the name is the books' own text). The state splits the amount: `value`
        // its rupees, breakable after each comma, `suffix` its paise; the line is read with the amount whole.
        component DebtorLine: TapLine {
            id: debtor
            required property string lineKey
            required property string label
            required property string amount
            required property string value
            required property string suffix
            required property string action
            required property int lineIndex
            required property int index
            objectName: lineKey
            height: debtorName.height + 4 + rupees.height + 24
            Accessible.name: debtor.label + ", " + debtor.amount
            onTapped: viewState.openCustomer(debtor.action, debtor.lineIndex)
            Divider { visible: debtor.index > 0 }
            VText {
                id: debtorName
                x: 16; y: 12
                width: parent.width - 56
                font: screen.nameStyle.font; color: screen.nameStyle.color
                wrapMode: Text.Wrap
                text: debtor.label
            }
            VText {
                id: rupees
                x: 16
                y: debtorName.y + debtorName.height + 4
                width: parent.width - 56 - paise.implicitWidth
                horizontalAlignment: Text.AlignRight
                font: screen.amountStyle.font; color: screen.amountStyle.color
                wrapMode: Text.Wrap
                text: debtor.value
            }
            // After the rupees' last line, on its baseline.
            VText {
                id: paise
                x: rupees.x + rupees.width
                y: rupees.y + rupees.baselineOffset - baselineOffset
                   + (rupees.lineCount > 1 ? rupees.height * (rupees.lineCount - 1) / rupees.lineCount : 0)
                font: screen.paiseFont; color: screen.amountStyle.color
                text: debtor.suffix
            }
            VText {
                anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter
                font: screen.actionStyle.font; color: screen.actionStyle.color
                text: "›"
            }
        }
        component MoreLine: VButton {
            id: more
            role: VButton.Footer
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            required property string lineKey
            required property string label
            required property string action
            required property int index
            objectName: lineKey
            text: more.label
            width: sectionList.width
            onTapped: viewState.loadMore(more.action)
            Divider { visible: more.index > 0 }
        }
        component EmptyLine: Item {
            id: empty
            required property string lineKey
            required property string label
            required property int index
            objectName: lineKey
            width: sectionList.width
            height: emptyText.height + 16
            Divider { visible: empty.index > 0 }
            VText {
                id: emptyText
                x: 16; y: 8
                width: parent.width - 32
                font: screen.bodyStyle.font; color: screen.bodyStyle.color
                wrapMode: Text.Wrap
                text: empty.label
            }
        }

        Flickable {
            objectName: "debtors-scroll"
            anchors.fill: parent
            anchors.topMargin: bar.height
            contentHeight: column.height + 32
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: column
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 12
                Line { role: "reportName"; text: viewState.companyName }
                Line { role: "reportTitle"; text: "Sundry Debtors" }
                AdvancesPanel {
                    objectName: "debtors-as-on-panel"
                    insetX: 12
                    insetY: 6
                    Item {
                        width: parent.width
                        height: Math.max(asOnText.height, change.height)
                        Line { id: asOnText; objectName: "debtors-as-on"; width: parent.width - change.width - 8; anchors.verticalCenter: parent.verticalCenter; text: viewState.asOnLine }
                        VButton {
                            look: FinalLooks.linkAction
                            id: change
                            objectName: "debtors-change-date"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Change"
                            onTapped: viewState.change()
                        }
                    }
                }
                Row {
                    visible: viewState.phase === DebtorsGroupState.Failed
                    anchors.horizontalCenter: parent.horizontalCenter
                    // The sentence and the kit's retry on one line, as the style's flat button drew them: the app
                    // font in the accent colour.
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 4
                        text: "Could not load balances."
                        font: Application.font
                        color: AppColors.accent
                    }
                    RetryAction {
                        objectName: "debtors-try-again"
                        font: Application.font
                        color: AppColors.accent
                        padding: 4
                        minHeight: 0
                        height: Math.max(24, implicitHeight - 8)
                        radius: 2
                        onRetried: viewState.retry()
                    }
                }
                BusyIndicator {
                    objectName: "debtors-loading"
                    visible: viewState.phase === DebtorsGroupState.Loading
                    running: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Column {
                    objectName: "debtors-body"
                    visible: viewState.phase === DebtorsGroupState.Loaded
                    width: parent.width
                    spacing: 12
                    AdvancesPanel {
                        objectName: "debtors-panel"
                        Column {
                            width: parent.width
                            spacing: 6
                            Line { role: "reportSection"; text: "To receive" }
                            StyledText { objectName: "debtors-total"; width: parent.width; role: "reportHero"; wrapMode: Text.Wrap; text: viewState.panel.compact || "" }
                            QbExactAmount { width: parent.width; wrap: true; text: viewState.panel.exact || "" }
                            Line { objectName: "debtors-count"; text: viewState.panel.count || "" }
                            Rectangle { objectName: "debtors-divider"; visible: !!viewState.panel.credits; width: parent.width; height: 1; color: AppColors.border }
                            Pair { visible: !!viewState.panel.credits; label: "Customer credit balances"; amount: viewState.panel.creditTotal || "" }
                            Pair { visible: !!viewState.panel.credits; label: "Net debtor balance"; amount: viewState.panel.net || "" }
                        }
                    }
                    AdvancesPanel {
                        objectName: "debtors-sections"
                        insetX: 0
                        insetY: 0
                        Item {
                            width: parent.width
                            height: sectionList.height
                            Column {
                                id: sectionList
                                width: parent.width
                                // Each line is made as its kind by the chooser, with no loader over it: a "Load
                                // more" of ten debtors makes ten light rows, a loader a row costing more than its texts.
                                Repeater {
                                    model: viewState.lines
                                    delegate: DelegateChooser {
                                        role: "kind"
                                        DelegateChoice { roleValue: "header"; HeaderLine {} }
                                        DelegateChoice { roleValue: "debtor"; DebtorLine {} }
                                        DelegateChoice { roleValue: "more"; MoreLine {} }
                                        DelegateChoice { EmptyLine {} }
                                    }
                                }
                            }
                            // The lines' one focus ring, over the line that has keyboard focus.
                            VFocusRing {
                                readonly property Item line: Window.activeFocusItem && Window.activeFocusItem.parent === sectionList
                                                             ? Window.activeFocusItem : null
                                anchors.fill: undefined
                                control: line
                                x: line ? line.x : 0
                                y: line ? line.y : 0
                                width: line ? line.width : 0
                                height: line ? line.height : 0
                            }
                        }
                    }
                    VButton {
                        look: FinalLooks.linkAction
                        width: Math.min(implicitWidth, parent.width); wrap: true
                        objectName: "debtors-about"
                        text: "ⓘ  About these balances"
                        onTapped: viewState.info()
                    }
                }
            }
        }
    }
}
