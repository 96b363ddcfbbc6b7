import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.Receivables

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
    color: OnbPalette.page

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
            color: OnbPalette.page
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: OnbPalette.border }
            Item {
                id: back
                objectName: "backButton"
                visible: Navigator.depth > 1
                x: 8
                width: visible ? 44 : 0
                height: 44
                anchors.verticalCenter: parent.verticalCenter
                StyledText { anchors.centerIn: parent; role: "reportAction"; tint: OnbPalette.accent; size: 24; text: "‹" }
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

        Flickable {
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
                        Button {
                            id: change
                            objectName: "debtors-change-date"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            flat: true
                            // The style's own text colour is dark on the dark theme's cards.
                            palette.windowText: OnbPalette.accent
                            palette.buttonText: OnbPalette.accent
                            text: "Change"
                            onClicked: viewState.change()
                        }
                    }
                }
                Button {
                    objectName: "debtors-try-again"
                    visible: viewState.phase === DebtorsGroupState.Failed
                    anchors.horizontalCenter: parent.horizontalCenter
                    flat: true
                    // The style's own text colour is dark on the dark theme's cards.
                    palette.windowText: OnbPalette.accent
                    palette.buttonText: OnbPalette.accent
                    text: "Could not load balances. Try again"
                    onClicked: viewState.retry()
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
                            Rectangle { objectName: "debtors-divider"; visible: !!viewState.panel.credits; width: parent.width; height: 1; color: OnbPalette.border }
                            Pair { visible: !!viewState.panel.credits; label: "Customer credit balances"; amount: viewState.panel.creditTotal || "" }
                            Pair { visible: !!viewState.panel.credits; label: "Net debtor balance"; amount: viewState.panel.net || "" }
                        }
                    }
                    AdvancesPanel {
                        objectName: "debtors-sections"
                        insetX: 0
                        insetY: 0
                        Column {
                            width: parent.width
                            Repeater {
                                model: viewState.lines
                                delegate: Item {
                                    id: line
                                    required property string lineKey
                                    required property string kind
                                    required property string label
                                    required property string amount
                                    required property string action
                                    required property int lineIndex
                                    required property bool open
                                    required property int index
                                    objectName: lineKey
                                    width: parent ? parent.width : 0
                                    height: body.item ? body.item.need : 0
                                    Rectangle { visible: line.index > 0; width: parent.width; height: 1; color: OnbPalette.border }
                                    // Only the parts of the line's own kind are made: a "Load more" of ten debtors makes ten rows,
                                    // not ten of every kind.
                                    Loader {
                                        id: body
                                        width: parent.width
                                        sourceComponent: line.kind === "header" ? headerLine
                                                       : line.kind === "debtor" ? debtorLine
                                                       : line.kind === "more" ? moreLine : emptyLine
                                    }
                                    Component {
                                        id: headerLine
                                        Item {
                                            readonly property real need: Math.max(52, headerText.implicitHeight + 24)
                                            height: need
                                            StyledText {
                                                id: headerText
                                                x: 16
                                                width: parent.width - 64
                                                anchors.verticalCenter: parent.verticalCenter
                                                role: "reportSection"; wrapMode: Text.Wrap
                                                text: line.label
                                            }
                                            StyledText { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: OnbPalette.accent; text: line.open ? "▴" : "▾" }
                                        }
                                    }
                                    Component {
                                        id: emptyLine
                                        Item {
                                            readonly property real need: emptyText.height + 16
                                            height: need
                                            StyledText { id: emptyText; x: 16; y: 8; width: parent.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: line.label }
                                        }
                                    }
                                    Component {
                                        id: debtorLine
                                        Item {
                                            readonly property real need: debtorColumn.height + 24
                                            height: need
                                            Column {
                                                id: debtorColumn
                                                x: 16; y: 12
                                                width: parent.width - 32 - 24
                                                spacing: 4
                                                StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: line.label }
                                                QbExactAmount { width: parent.width; align: Text.AlignRight; prominent: true; wrap: true; text: line.amount }
                                            }
                                            StyledText { anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: OnbPalette.accent; text: "›" }
                                        }
                                    }
                                    Component {
                                        id: moreLine
                                        QbFooterButton {
                                            readonly property real need: height
                                            label: line.label
                                            onPressed: () => viewState.loadMore(line.action)
                                        }
                                    }
                                    VTapArea {
                                        enabled: line.kind === "header" || line.kind === "debtor"
                                        Accessible.name: line.label
                                        onTapped: line.kind === "header" ? viewState.toggle(line.action) : viewState.openCustomer(line.action, line.lineIndex)
                                    }
                                }
                            }
                        }
                    }
                    Button {
                        objectName: "debtors-about"
                        flat: true
                        // The style's own text colour is dark on the dark theme's cards.
                        palette.windowText: OnbPalette.accent
                        palette.buttonText: OnbPalette.accent
                        text: "ⓘ  About these balances"
                        onClicked: viewState.info()
                    }
                }
            }
        }
    }
}
