pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.HomeActivity

// The full list of recent activity: the company and window, the chips, the basis, the vouchers under their
// dates, the status line and "Load more". Back and Escape leave it.
//   companyGuid, companyName, fromYmd, toYmd, refreshKey, initialCategory: as the card opens it.
Rectangle {
    id: page
    objectName: "homeRecentActivityPage"
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string refreshKey
    property string initialCategory: "all"
    readonly property alias activity: activityState
    property alias screenState: activityState
    color: AppColors.background
    focus: true
    // Over another page the window's own back shortcut takes Escape; a second shortcut for the same key
    // would make both ambiguous, and neither would fire.
    Keys.onEscapePressed: Navigator.back()

    HomeRecentActivityState {
        id: activityState
        listMode: true
        companyGuid: page.companyGuid
        companyName: page.companyName
        fromYmd: page.fromYmd
        toYmd: page.toYmd
        refreshKey: page.refreshKey
        initialCategory: page.initialCategory
        reduceMotion: OnbMotion.animationsOff
        item: page
    }
    // After the whole page is built, so a host that sets the state up first is heard.
    Component.onCompleted: {
        page.forceActiveFocus()
        starter.start()
    }
    Timer { id: starter; interval: 0; onTriggered: activityState.start() }

    Rectangle {
        id: bar
        width: page.width
        height: Math.max(56, barTitle.implicitHeight + 20)
        color: AppColors.surface
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
        HomeActivityButton {
            id: back
            objectName: "backButton"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            glyph: "‹"
            tip: "Back"
            onClicked: Navigator.back()
        }
        VText {
            id: barTitle
            objectName: "activity-page-title"
            x: back.x + back.width + 4
            width: bar.width - x - 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Recent activity"
            elide: Text.ElideRight
            font: AppTypography.pageTitle.font
            color: AppColors.textPrimary
        }
    }

    ListView {
        id: list
        objectName: "activity-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        model: activityState.rows
        readonly property real side: Math.max(16, (page.width - 720) / 2)
        header: listHead.component
        footer: listFoot.component
        // The parts take the list's width; the columns sit inside its side margins.
        ViewPart { id: listHead; sourceComponent: Component { Item { height: headColumn.height; Column {
            id: headColumn
            x: list.side
            width: list.width - 2 * list.side
            topPadding: 16
            bottomPadding: 8
            spacing: 8
            VText {
                objectName: "activity-company"
                width: parent.width
                text: page.companyName
                wrapMode: Text.Wrap
                font: AppTypography.companyName.font
                color: AppColors.textPrimary
            }
            VText {
                objectName: "activity-window"
                width: parent.width
                text: activityState.windowText
                wrapMode: Text.Wrap
                font: AppTypography.itemSubtitle.font
                color: AppColors.textSecondary
            }
            HomeActivityHeader {
                width: parent.width
                activity: activityState
                onInformationRequested: information.open()
            }
        } } } }
        delegate: Column {
            id: entry
            required property int index
            required property string voucherGuid
            required property string kind
            required property string title
            required property string subtitle
            required property string dateText
            required property var amount
            required property string amountText
            required property var amountLabel
            required property var dateWarning
            required property string categoriesText
            required property bool startsDate
            // The row as values: a bound delegate's model object goes a moment before the delegate does.
            readonly property var row: ({ voucherGuid: entry.voucherGuid, kind: entry.kind, title: entry.title,
                                          subtitle: entry.subtitle, dateText: entry.dateText, amount: entry.amount,
                                          amountText: entry.amountText, amountLabel: entry.amountLabel,
                                          dateWarning: entry.dateWarning, categoriesText: entry.categoriesText,
                                          startsDate: entry.startsDate })
            x: list.side
            width: list.width - 2 * list.side
            Row {
                visible: entry.startsDate
                height: visible ? implicitHeight + 12 : 0
                spacing: 6
                topPadding: 12
                VText { text: "▦"; font.family: "DejaVu Sans"; font.pixelSize: 13 * AppTypography.scale; color: AppColors.textSecondary }
                VText {
                    text: entry.dateText
                    font: AppTypography.cardLabel.font
                    color: AppColors.textSecondary
                }
            }
            HomeActivityVoucher {
                width: entry.width
                row: entry.row
                rowIndex: entry.index
                activity: activityState
                cardForm: false
                ground: AppColors.background
            }
            Rectangle { width: entry.width; height: 1; color: AppColors.divider }
        }
        ViewPart { id: listFoot; sourceComponent: Component { Item { height: footColumn.height; Column {
            id: footColumn
            x: list.side
            width: list.width - 2 * list.side
            topPadding: 8
            bottomPadding: 24
            spacing: 8
            HomeActivityStatus { width: parent.width; activity: activityState }
            HomeActivityButton {
                objectName: "activity-load-more"
                visible: activityState.canLoadMore
                text: "Load more"
                ground: AppColors.background
                onClicked: activityState.loadMore()
            }
        } } } }
    }

    HomeActivityInformation { id: information; activity: activityState }
    HomeActivitySnack {
        activity: activityState
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
