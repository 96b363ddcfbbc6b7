pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile
import Velmora.WorkspaceKit

// An item or a state "at a glance", as a sheet over the page that opened it: 94% of the height, a drag
// handle and a close button; a tap above it or the back key closes it. Pages it opens go over it.
Item {
    id: screen
    objectName: "salesEntitySheet"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property var entity: ({})
    property string fromYmd
    property string toYmd
    property string periodLabel
    readonly property real s: AppTypography.scale

    SalesEntitySheetState { id: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.setInputs(companyGuid, companyName, entity, fromYmd, toYmd, periodLabel)
        viewState.start()
    }
    Component.onDestruction: viewState.setShown(false)

    Rectangle {
        anchors.fill: parent
        color: AppColors.scrim
        MouseArea { anchors.fill: parent; onClicked: Navigator.back() }
    }

    Rectangle {
        id: sheet
        objectName: "sales-entity-sheet-body"
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 720)
        x: (parent.width - width) / 2
        height: parent.height * 0.94
        radius: 18
        color: AppColors.raisedSurface
        border.color: AppColors.raisedBorder
        MouseArea { anchors.fill: parent }

        Rectangle { y: 8; width: 38; height: 4; radius: 2; x: (parent.width - width) / 2; color: AppColors.line }
        Item {
            objectName: "back"
            anchors.right: parent.right
            y: 8
            width: 44
            height: 44
            Accessible.name: "Close"
            VToolTip { text: "Close"; visible: closeTap.containsMouse }
            WsIcon { anchors.centerIn: parent; name: "close"; size: 20; color: AppColors.textSecondary }
            MouseArea { id: closeTap; anchors.fill: parent; hoverEnabled: true; onClicked: Navigator.back() }
        }

        VText {
            objectName: "sales-entity-reading"
            visible: viewState.status === ScreenState.Loading || viewState.status === ScreenState.Idle
            anchors.centerIn: parent
            text: viewState.readingLine
            font.pixelSize: 14 * screen.s
            color: AppColors.textSecondary
        }
        RetryAction {
            objectName: "sales-entity-retry"
            visible: viewState.status === ScreenState.Failed
            anchors.centerIn: parent
            font.family: AppTypography.family
            font.pixelSize: 14 * AppTypography.scale
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
            fill: AppColors.surface
            borderColor: AppColors.divider
            borderWidth: 1
            radius: 10
            padding: 16
            minHeight: 0
            height: Math.max(44, implicitHeight + 4)
            onRetried: viewState.start()
        }

        Flickable {
            visible: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty
            anchors.fill: parent
            anchors.topMargin: 56
            contentHeight: column.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: 16
                width: parent.width - 32
                spacing: 12

                Rectangle {
                    width: parent.width
                    height: header.implicitHeight + 32
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.line
                    Column {
                        id: header
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 8
                        VText { text: viewState.kicker; font.pixelSize: 12 * screen.s; font.weight: Font.DemiBold; color: AppColors.textSecondary }
                        VText { width: parent.width; text: viewState.name; maximumLineCount: 3; elide: Text.ElideRight; wrapMode: Text.Wrap; font.pixelSize: 18 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        VButton {
                            role: VButton.Secondary
                            look: MobileLooks.salesOutlined
                            objectName: "sales-search-open-item"
                            visible: viewState.openItemShown
                            text: "Open item"
                            onTapped: viewState.openItem()
                        }
                        Rectangle {
                            objectName: "sales-search-analyse-entity"
                            width: parent.width
                            height: analyse.implicitHeight + 20
                            radius: 12
                            color: AppColors.infoBg
                            Column {
                                id: analyse
                                x: 12
                                y: 10
                                width: parent.width - 48
                                VText { text: viewState.analyseTitle; font.pixelSize: 14 * screen.s; font.weight: Font.DemiBold; color: AppColors.infoFg }
                                VText { width: parent.width; text: viewState.analyseLine; wrapMode: Text.Wrap; font.pixelSize: 12 * screen.s; color: AppColors.infoFg }
                            }
                            WsIcon { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; color: AppColors.infoFg }
                            // The sheet goes; what it opens takes its place over the opener.
                            VTapArea { onTapped: { viewState.analyse(); Navigator.removePageLater(screen) } }
                        }
                    }
                }

                Rectangle {
                    objectName: "sales-entity-metrics"
                    width: parent.width
                    height: metrics.implicitHeight + 32
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.line
                    Column {
                        id: metrics
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 10
                        Row {
                            width: parent.width
                            spacing: 12
                            Column {
                                width: (parent.width - 12) / 2
                                VText { text: "Net sales"; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                                VText { objectName: "sales-entity-net"; text: viewState.netSales !== "" ? viewState.netSales : "NA"; font.pixelSize: 20 * screen.s; font.weight: Font.Bold; color: viewState.netSales !== "" ? AppColors.textPrimary : AppColors.mutedText }
                                VText { width: parent.width; text: viewState.netLine; wrapMode: Text.Wrap; font.pixelSize: 11 * screen.s; color: AppColors.textSecondary }
                            }
                            Column {
                                width: (parent.width - 12) / 2
                                VText { text: viewState.secondTitle; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                                VText { objectName: "sales-entity-second"; text: viewState.secondValue !== "" ? viewState.secondValue : "NA"; font.pixelSize: 20 * screen.s; font.weight: Font.Bold; color: viewState.secondValue !== "" ? AppColors.textPrimary : AppColors.mutedText }
                                VText { width: parent.width; text: viewState.secondLine; wrapMode: Text.Wrap; font.pixelSize: 11 * screen.s; color: AppColors.textSecondary }
                            }
                        }
                        VText {
                            objectName: "sales-search-entity-movement"
                            width: parent.width
                            text: viewState.movement
                            wrapMode: Text.Wrap
                            font.pixelSize: 13 * screen.s
                            color: viewState.movementTone > 0 ? AppColors.successFg : viewState.movementTone < 0 ? AppColors.dangerFg : AppColors.textSecondary
                        }
                    }
                }

                Rectangle {
                    objectName: "sales-entity-activity"
                    width: parent.width
                    height: activity.implicitHeight + 32
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.line
                    Column {
                        id: activity
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 6
                        VText { text: "Recent activity"; font.pixelSize: 15 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        VText { width: parent.width; text: viewState.activityLine; wrapMode: Text.Wrap; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                        VText { visible: viewState.activity.count === 0; text: "No matching activity was found."; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                        Repeater {
                            model: viewState.activity
                            delegate: Item {
                                id: itemDelegate
                                required property int index
                                required property string rowKey
                                required property string title
                                required property string caption
                                required property string amount
                                required property bool canOpen
                                objectName: rowKey
                                width: activity.width
                                height: Math.max(52, actCol.implicitHeight + 14)
                                Rectangle { visible: itemDelegate.index > 0; width: parent.width; height: 1; color: AppColors.divider }
                                VText { id: arrow; anchors.verticalCenter: parent.verticalCenter; text: "↗"; font.pixelSize: 16 * screen.s; color: AppColors.textSecondary }
                                Column {
                                    id: actCol
                                    x: 26
                                    width: parent.width - 26 - actAmount.implicitWidth - 36
                                    anchors.verticalCenter: parent.verticalCenter
                                    VText { width: parent.width; text: itemDelegate.title; font.pixelSize: 14 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                                    VText { width: parent.width; text: itemDelegate.caption; wrapMode: Text.Wrap; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                                }
                                VText {
                                    id: actAmount
                                    anchors.right: parent.right
                                    anchors.rightMargin: 24
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: itemDelegate.amount !== "" ? itemDelegate.amount : "NA"
                                    font.pixelSize: 14 * screen.s
                                    color: itemDelegate.amount !== "" ? AppColors.textPrimary : AppColors.mutedText
                                }
                                WsIcon { visible: itemDelegate.canOpen; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; color: AppColors.mutedText }
                                VTapArea { visible: itemDelegate.canOpen; enabled: itemDelegate.canOpen; onTapped: viewState.openActivity(itemDelegate.index) }
                            }
                        }
                        VButton {
                            role: VButton.Secondary
                            look: MobileLooks.salesOutlined
                            objectName: "sales-search-load-activity"
                            visible: viewState.activityMore
                            width: parent.width
                            text: "Load next 3"
                            onTapped: viewState.loadNextActivity()
                        }
                    }
                }

                Rectangle {
                    objectName: "sales-entity-questions"
                    visible: viewState.isItem
                    width: parent.width
                    height: questions.implicitHeight + 32
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.line
                    Column {
                        id: questions
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 6
                        Item {
                            width: parent.width
                            height: qTitle.implicitHeight
                            VText { id: qTitle; text: "Quantity sold"; font.pixelSize: 15 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                            DataNaText { anchors.right: parent.right; font.pixelSize: 14 * screen.s; color: AppColors.mutedText }
                        }
                        Repeater {
                            model: viewState.questions
                            delegate: Item {
                                id: itemDelegate2
                                required property int index
                                required property string rowKey
                                required property string title
                                objectName: rowKey
                                width: questions.width
                                height: 48
                                Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                                VText { anchors.verticalCenter: parent.verticalCenter; width: parent.width - 30; text: itemDelegate2.title; wrapMode: Text.Wrap; font.pixelSize: 14 * screen.s; color: AppColors.textPrimary }
                                WsIcon { visible: viewState.openItemShown; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; color: AppColors.mutedText }
                                VTapArea { visible: viewState.openItemShown; enabled: viewState.openItemShown; onTapped: viewState.openQuestion(itemDelegate2.index) }
                            }
                        }
                    }
                }

                Column {
                    objectName: "sales-entity-rankings"
                    width: parent.width
                Repeater {
                    model: viewState.rankings
                    delegate: Rectangle {
                        id: rectangleDelegate
                        required property int index
                        required property string rowKey
                        required property int type
                        required property int rank
                        required property string label
                        required property string amount
                        required property bool tappable
                        objectName: rowKey
                        width: column.width
                        height: type === 0 ? titleText.implicitHeight + 28 : type === 1 ? 44 : 60
                        color: AppColors.surface
                        radius: type === 1 ? 0 : 16
                        VText { id: titleText; visible: rectangleDelegate.type === 0; x: 16; y: 16; text: rectangleDelegate.label; font.pixelSize: 15 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        Row {
                            visible: rectangleDelegate.type === 1
                            anchors.verticalCenter: parent.verticalCenter
                            x: 16
                            width: parent.width - 32
                            spacing: 10
                            VText { width: 24; text: rectangleDelegate.rank; font.pixelSize: 13 * screen.s; color: AppColors.textSecondary }
                            VText { width: parent.width - 140; text: rectangleDelegate.label; maximumLineCount: 2; elide: Text.ElideRight; wrapMode: Text.Wrap; font.pixelSize: 14 * screen.s; color: AppColors.textPrimary }
                            VText { width: 86; horizontalAlignment: Text.AlignRight; text: rectangleDelegate.amount !== "" ? rectangleDelegate.amount : "NA"; font.pixelSize: 14 * screen.s; color: rectangleDelegate.amount !== "" ? AppColors.textPrimary : AppColors.mutedText }
                        }
                        VButton { role: VButton.Secondary; look: MobileLooks.salesOutlined; visible: rectangleDelegate.type === 2; x: 16; y: 4; width: parent.width - 32; text: rectangleDelegate.label; onTapped: viewState.tapRanking(rectangleDelegate.index) }
                        VTapArea { visible: rectangleDelegate.type === 1 && rectangleDelegate.tappable; enabled: visible; onTapped: viewState.tapRanking(rectangleDelegate.index) }
                    }
                }

                }
                VText {
                    objectName: "sales-entity-basis"
                    width: parent.width
                    text: viewState.basisLine
                    wrapMode: Text.Wrap
                    font.pixelSize: 11 * screen.s
                    color: AppColors.mutedText
                }
            }
        }
    }
}
