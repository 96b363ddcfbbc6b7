pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CashBankQuestions

// What customers should pay over the coming days: the window, the summary with its bar, the three counted
// sections, what is set apart, and the tie line back to the total owed. The state words every line.
//   companyGuid, companyName, call, periodApi, endYmd (a window's last day the opener chose).
Rectangle {
    id: screen
    objectName: "moneyComingInScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property var call: undefined
    property bool periodApi: false
    property string endYmd
    color: AppColors.page

    MoneyComingInScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, call: call, periodApi: periodApi, endYmd: endYmd })
    }
    onCompanyGuidChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }
    Component.onDestruction: viewState.close()
    // The navigator's back: the set-apart page first.
    function takeBack() { return viewState.takeBack() }

    function openApart(key) {
        viewState.openApartList(key)
        apartList.positionViewAtBeginning()
    }
    readonly property bool onApart: viewState.apartKey !== ""
    readonly property bool tallBar: 18 * AppTypography.scale > 25
    readonly property bool stackRows: 15 * AppTypography.scale > 20 || screen.width < 350
    function toneColor(tone) {
        return tone === CashBankTone.Danger ? AppColors.dangerInk : tone === CashBankTone.Muted ? AppColors.muted : AppColors.ink
    }

    component Styled: VText {
        property var style: AppTypography.reportBody(AppTypography.context)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }
    component Gap: Item { property int size: 12; width: 1; height: size }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 32
        height: implicitHeight
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 0 }
    }
    component Chevron: VText { text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
    // One customer: name and cue at the left, the amounts and a chevron at the right; stacked when narrow.
    component PartyRow: Item {
        id: party
        required property var row
        objectName: row.key
        width: parent ? parent.width : 0
        implicitHeight: partyBody.implicitHeight + 20
        height: implicitHeight
        readonly property real amountsWidth: screen.stackRows ? width : Math.min(width / 2, Math.max(compact.implicitWidth, exact.implicitWidth))
        Item {
            id: partyBody
            y: 10
            width: parent.width
            implicitHeight: screen.stackRows ? names.implicitHeight + 4 + amounts.implicitHeight
                                             : Math.max(names.implicitHeight, amounts.implicitHeight)
            Column {
                id: names
                width: screen.stackRows ? parent.width - 24 : parent.width - party.amountsWidth - 36
                spacing: 2
                Styled { style: AppTypography.reportName(AppTypography.context); text: party.row.name }
                Styled {
                    objectName: "cue-" + party.row.key
                    style: AppTypography.reportBody(AppTypography.context, party.row.danger ? AppColors.dangerInk : undefined)
                    text: party.row.cue
                }
            }
            Column {
                id: amounts
                x: screen.stackRows ? 0 : parent.width - 24 - width
                y: screen.stackRows ? names.implicitHeight + 4 : 0
                width: party.amountsWidth
                Styled { id: compact; horizontalAlignment: Text.AlignRight; style: AppTypography.reportMetric(AppTypography.context); text: party.row.compact }
                QbExactAmount { id: exact; anchors.right: parent.right; text: party.row.exact }
            }
            Chevron { anchors.right: parent.right; anchors.verticalCenter: screen.stackRows ? undefined : parent.verticalCenter }
        }
        VTapArea { Accessible.name: party.row.name + ", " + party.row.compact; onTapped: viewState.openCustomer(party.row.guid) }
    }
    component LinkRow: Item {
        id: link
        property string text
        signal tapped()
        width: parent ? parent.width : 0
        implicitHeight: linkText.implicitHeight + 24
        height: implicitHeight
        Styled { id: linkText; y: 12; width: parent.width - 24; style: AppTypography.reportAction(AppTypography.context); text: link.text }
        Chevron { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
        VTapArea { Accessible.name: link.text; onTapped: link.tapped() }
    }

    Rectangle {
        id: bar
        z: 2
        width: parent.width
        height: screen.tallBar ? 104 : 56
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "back"
            x: 4; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            VText { anchors.centerIn: parent; text: "‹"; font.family: "DejaVu Sans"; font.pixelSize: 26 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: "Back"; onTapped: if (!viewState.takeBack()) Navigator.back() }
        }
        Styled {
            objectName: "moneyComingInTitle"
            x: back.x + back.width + 4
            width: info.x - x - 4
            anchors.verticalCenter: parent.verticalCenter
            style: AppTypography.reportTitle(AppTypography.context)
            maximumLineCount: 2
            elide: Text.ElideRight
            text: screen.onApart ? (viewState.apartPage.title || "") : "Money coming in"
        }
        Item {
            id: info
            objectName: "info"
            visible: !screen.onApart
            x: parent.width - width - 4; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            VText { anchors.centerIn: parent; text: "ⓘ"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: "How the dates are worked out"; onTapped: viewState.info() }
            VToolTip { visible: parent.activeFocus; text: "How the dates are worked out" }
        }
    }

    BusyIndicator {
        objectName: "moneyComingInLoading"
        visible: viewState.loading
        running: visible
        anchors.centerIn: parent
    }
    VButton {
        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
        horizontalAlignment: Text.AlignHCenter
        objectName: "retry"
        visible: !viewState.loading && (viewState.failed || Object.keys(viewState.page).length === 0)
        anchors.centerIn: parent
        text: "Money coming in could not be loaded. Retry"
        onTapped: viewState.retry()
    }

    Flickable {
        id: flick
        objectName: "money-coming-in"
        visible: !viewState.loading && !viewState.failed && Object.keys(viewState.page).length > 0 && !screen.onApart
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        contentHeight: body.implicitHeight + 32
        readonly property real side: Math.max(16, (screen.width - Math.min(screen.width, 760)) / 2 + 16)
        Column {
            id: body
            x: flick.side
            y: 16
            width: flick.width - 2 * flick.side
            spacing: 12
            // The window, tapped to change it.
            Item {
            objectName: "money-coming-in-period"
            width: parent.width
            height: windowCard.height
            Card {
                id: windowCard
                Item {
                    width: parent.width
                    height: Math.max(windowText.implicitHeight, change.implicitHeight)
                    Rectangle {
                        id: mark
                        objectName: "money-coming-in-calendar"
                        width: 18; height: 18; radius: 3
                        anchors.verticalCenter: parent.verticalCenter
                        color: "transparent"
                        border.width: 2
                        border.color: AppColors.accent
                        Rectangle { width: parent.width; height: 5; radius: 2; color: AppColors.accent }
                    }
                    Column {
                        id: windowText
                        x: mark.width + 10
                        width: parent.width - x - change.width - 12
                        Styled { text: viewState.page.window || "" }
                        Styled { objectName: "money-coming-in-days"; style: AppTypography.reportName(AppTypography.context); text: viewState.page.windowDays || "" }
                    }
                    Styled {
                        id: change
                        width: implicitWidth
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        style: AppTypography.reportAction(AppTypography.context)
                        text: "Change"
                    }
                }
            }
            VTapArea { Accessible.name: "Change the window"; onTapped: viewState.changePeriod() }
            }
            Card {
                objectName: "money-coming-in-summary"
                Styled { text: viewState.page.company || "" }
                Gap { size: 8 }
                Styled { style: AppTypography.reportSection(AppTypography.context); text: viewState.page.should || "" }
                Gap { size: 6 }
                Styled { objectName: "money-coming-in-hero"; style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width)); text: viewState.page.hero || "" }
                QbExactAmount { text: viewState.page.heroExact || "" }
                Gap { size: 6 }
                Styled { text: viewState.page.customers || "" }
                Styled { objectName: "money-coming-in-advances"; visible: text !== ""; text: viewState.page.advances || "" }
                Styled { objectName: "money-coming-in-books-end"; visible: text !== ""; text: viewState.page.booksEnd || "" }
                Gap { size: 8 }
                // One paragraph; every run is a figure or a day the state wrote, never text from the books.
                Styled {
                    objectName: "money-coming-in-say"
                    textFormat: Text.StyledText
                    text: "<b>" + (viewState.page.sayDue || "") + "</b>" + (viewState.page.sayNext || "") +
                          "<font color=\"" + AppColors.dangerInk + "\"><b>" + (viewState.page.sayOverdue || "") + "</b></font>" +
                          (viewState.page.sayNew || "")
                }
                Gap { size: 12; visible: viewState.bar.count > 0 }
                // The three parts in proportion, 2 of gap after each.
                Row {
                    id: barRow
                    objectName: "money-coming-in-bar"
                    visible: viewState.bar.count > 0
                    width: parent.width
                    height: 8
                    readonly property real total: viewState.page.barTotal || 1
                    Repeater {
                        model: viewState.bar
                        Rectangle {
                            required property var record
                            width: Math.max(0, (barRow.width - 2 * viewState.bar.count) * record.weight / barRow.total) + 2
                            height: 8
                            color: "transparent"
                            Rectangle { width: parent.width - 2; height: 8; radius: 4; color: screen.toneColor(parent.record.tone) }
                        }
                    }
                }
                Gap { size: 8; visible: viewState.bar.count > 0 }
                Flow {
                    objectName: "money-coming-in-legend"
                    visible: viewState.bar.count > 0
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: viewState.bar
                        Row {
                            id: legendItem
                            required property var record
                            spacing: 5
                            Rectangle { width: 8; height: 8; color: screen.toneColor(legendItem.record.tone); anchors.verticalCenter: parent.verticalCenter }
                            Styled {
                                width: Math.min(implicitWidth, body.width - 40)
                                style: AppTypography.caption(AppTypography.context, AppColors.reportSupport)
                                text: legendItem.record.label + " " + legendItem.record.amount
                            }
                        }
                    }
                }
            }
            Repeater {
                model: viewState.sections
                Card {
                    id: sectionCard
                    required property var record
                    readonly property var modelData: record
                    objectName: "money-coming-in-section-" + modelData.key
                    Item {
                        width: parent.width
                        height: Math.max(sectionLabel.implicitHeight, sectionCount.implicitHeight)
                        Styled {
                            id: sectionLabel
                            width: parent.width - sectionCount.width - 12
                            style: AppTypography.reportSection(AppTypography.context)
                            color: screen.toneColor(sectionCard.modelData.tone)
                            text: sectionCard.modelData.label
                        }
                        Styled { id: sectionCount; width: Math.min(implicitWidth, parent.width / 2); anchors.right: parent.right; horizontalAlignment: Text.AlignRight; text: sectionCard.modelData.count }
                    }
                    Gap { size: 6 }
                    Styled { text: sectionCard.modelData.explain }
                    Gap { size: 6 }
                    Styled { objectName: "nothing-" + sectionCard.modelData.key; visible: sectionCard.modelData.empty; text: "Nothing here." }
                    Repeater {
                        model: viewState.rowsOf(sectionCard.modelData.key)
                        PartyRow { required property var record; row: record }
                    }
                    Item {
                        visible: !sectionCard.modelData.empty
                        width: parent.width
                        height: Math.max(showing.implicitHeight, more.visible ? more.implicitHeight : 0)
                        Styled { id: showing; objectName: "showing-" + sectionCard.modelData.key; width: parent.width - (more.visible ? more.width + 12 : 0); anchors.verticalCenter: parent.verticalCenter; text: sectionCard.modelData.showing }
                        VButton {
                            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                            horizontalAlignment: Text.AlignHCenter
                            id: more
                            objectName: "money-coming-in-more-" + sectionCard.modelData.key
                            visible: sectionCard.modelData.more
                            anchors.right: parent.right
                            text: "Load more"
                            onTapped: viewState.loadMore(sectionCard.modelData.key)
                        }
                    }
                }
            }
            Card {
                objectName: "money-coming-in-apart"
                visible: viewState.apart.count > 0
                Styled { style: AppTypography.reportSection(AppTypography.context); text: "Not counted above" }
                Repeater {
                    model: viewState.apart
                    Item {
                        id: apartRow
                        required property var record
                        readonly property var modelData: record
                        objectName: "money-coming-in-apart-" + modelData.key
                        width: parent.width
                        implicitHeight: Math.max(apartText.implicitHeight, apartAmount.implicitHeight) + 24
                        height: implicitHeight
                        Styled { id: apartText; y: 12; width: parent.width - apartAmount.width - 36; style: AppTypography.reportName(AppTypography.context); text: apartRow.modelData.text }
                        Styled { id: apartAmount; y: 12; x: parent.width - 24 - width; width: Math.min(implicitWidth, parent.width / 2); horizontalAlignment: Text.AlignRight; style: AppTypography.reportMetric(AppTypography.context); text: apartRow.modelData.amount }
                        Chevron { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
                        VTapArea { Accessible.name: apartRow.modelData.text; onTapped: screen.openApart(apartRow.modelData.key) }
                    }
                }
            }
            Card {
                objectName: "money-coming-in-ask"
                Styled { style: AppTypography.reportSection(AppTypography.context); text: "Ask next" }
                LinkRow { objectName: "money-coming-in-follow-up"; text: "Whom should I follow up with first?"; onTapped: viewState.openCustomer("") }
                LinkRow { objectName: "money-coming-in-how"; text: "How are these dates worked out?"; onTapped: viewState.info() }
            }
            Styled { objectName: "money-coming-in-tie"; text: viewState.page.tie || "" }
        }
    }

    // The set-apart list page: every party of one section.
    ListView {
        id: apartList
        objectName: "money-coming-in-apart-list"
        visible: screen.onApart && !viewState.loading
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        readonly property real side: Math.max(16, (screen.width - Math.min(screen.width, 760)) / 2 + 16)
        model: screen.onApart ? viewState.apartPageRows : []
        ViewPart {
            id: apartListHead
            sourceComponent: Component {
                Item {
                    width: apartList.width
                    height: apartListHeadRoot.height
                    Column {
                        id: apartListHeadRoot
                        x: apartList.side
                        width: apartList.width - 2 * apartList.side
                        Gap { size: 16 }
                        Styled { objectName: "money-coming-in-apart-hero"; style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width)); text: viewState.apartPage.hero || "" }
                        QbExactAmount { text: viewState.apartPage.exact || "" }
                        Gap { size: 12 }
                    }
                }
            }
        }
        header: apartListHead.component
        delegate: Item {
            required property var modelData
            x: apartList.side
            width: apartList.width - 2 * apartList.side
            height: apartParty.height
            PartyRow { id: apartParty; row: parent.modelData }
        }
        ViewPart {
            id: apartListFoot
            sourceComponent: Component { Gap { size: 16 } }
        }
        footer: apartListFoot.component
    }

    Rectangle {
        objectName: "money-coming-in-snack"
        visible: viewState.snack !== ""
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, snackText.implicitWidth + 32)
        height: snackText.implicitHeight + 24
        radius: 8
        color: AppColors.ink
        VText { id: snackText; x: 16; y: 12; width: parent.width - 32; wrapMode: Text.Wrap; color: AppColors.card; font.pixelSize: 14 * AppTypography.scale; text: viewState.snack }
    }

    Popup {
        id: dialog
        objectName: "moneyComingInInfo"
        parent: screen
        modal: true
        visible: viewState.infoOpen
        onClosed: viewState.closeInfo()
        width: Math.min(screen.width - 32, 560)
        height: Math.min(screen.height - 64, dialogColumn.implicitHeight + 32)
        x: (screen.width - width) / 2
        y: (screen.height - height) / 2
        padding: 16
        background: Rectangle { radius: 16; color: AppColors.card; border.color: AppColors.border }
        Overlay.modal: Rectangle { color: AppColors.scrim }
        Column {
            id: dialogColumn
            width: dialog.availableWidth
            spacing: 12
            Styled { style: AppTypography.reportTitle(AppTypography.context); maximumLineCount: 2; elide: Text.ElideRight; text: "How the dates are worked out" }
            Flickable {
                width: parent.width
                height: Math.min(infoBody.implicitHeight, screen.height - 220)
                contentHeight: infoBody.implicitHeight
                clip: true
                Styled { id: infoBody; objectName: "moneyComingInInfoText"; text: viewState.infoText }
            }
            VButton { objectName: "moneyComingInInfoClose"; text: "Close"; onTapped: viewState.closeInfo()
                      role: VButton.Secondary; look: FinalLooks.boxAction }
        }
    }
}
