pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.SqlLab

// The stock shelf. Opened with the company's GUID and the caller's date (yyyyMMdd); the whole page is one
// list: the bar, search, searched-before chips, date and godown pills, sort bar and summary above the
// rows, the caption and footnote below.
Item {
    id: screen
    objectName: "sqlLabStockScreen"
    property string companyGuid: ""
    property string asOnDate: ""
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width - 32, 720)
    readonly property real bodyX: Math.round((width - bodyWidth) / 2)

    SqlLabStockScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }

    Rectangle { anchors.fill: parent; color: AppColors.lightPage }

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        inlineStates: true
        barItem: PageBar { title: "Stock"; dark: false }

        ListView {
            id: list
            objectName: "sqlLabStockList"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            reuseItems: true
            model: viewState.rows
            boundsBehavior: Flickable.StopAtBounds
            onMovementStarted: Keyboard.hide()

            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        implicitHeight: head.height
                        Column {
                            id: head
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 12
                            topPadding: 16
                            bottomPadding: viewState.body === SqlLabStockScreenState.Body.Rows ? 0 : 16

                            // The search box.
                            Rectangle {
                                width: parent.width
                                height: Math.max(44, field.implicitHeight + 8)
                                radius: 12
                                color: AppColors.lightCard
                                border.width: 1
                                border.color: field.activeFocus ? AppColors.brand : AppColors.lightBorder
                                Item {
                                    id: lens
                                    x: 14
                                    width: 16
                                    height: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    Rectangle { width: 11; height: 11; radius: 6; color: "transparent"; border.width: 2; border.color: AppColors.iconGrey }
                                    Rectangle { x: 9; y: 10; width: 7; height: 2; rotation: 45; color: AppColors.iconGrey }
                                }
                                TextField {
                                    id: field
                                    objectName: "sqlLabStockSearch"
                                    x: lens.x + lens.width + 8
                                    width: parent.width - x - (clear.visible ? clear.width + 8 : 12)
                                    anchors.verticalCenter: parent.verticalCenter
                                    placeholderText: "Search an item"
                                    placeholderTextColor: AppColors.iconGrey
                                    color: AppColors.lightReportInk
                                    font.family: "Inter"
                                    font.pixelSize: 14.5 * screen.s
                                    background: null
                                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                    EnterKey.type: Qt.EnterKeySearch
                                    onTextEdited: viewState.setSearchText(text)
                                }
                                Rectangle {
                                    id: clear
                                    objectName: "sqlLabStockSearchClear"
                                    visible: field.text !== ""
                                    width: 32
                                    height: 32
                                    radius: 16
                                    anchors.right: parent.right
                                    anchors.rightMargin: 6
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: clearTap.pressed ? AppColors.lightBorder : "transparent"
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "Clear"
                                    VToolTip { text: "Clear"; visible: clearHover.hovered }
                                    VText { anchors.centerIn: parent; text: "✕"; color: AppColors.iconGrey; font.pixelSize: 14 * screen.s }
                                    HoverHandler { id: clearHover }
                                    TapHandler {
                                        id: clearTap
                                        onTapped: {
                                            field.text = ""
                                            viewState.setSearchText("")
                                            field.forceActiveFocus()
                                        }
                                    }
                                }
                            }

                            // Searched before.
                            Flow {
                                objectName: "sqlLabStockChips"
                                visible: viewState.chipsShown
                                width: parent.width
                                spacing: 8
                                // At most five terms: a Repeater.
                                Repeater {
                                    model: viewState.chips
                                    delegate: Rectangle {
                                        id: chip
                                        required property string modelData
                                        objectName: "sqlLabStockChip"
                                        radius: height / 2
                                        height: Math.max(32, chipText.implicitHeight + 12)
                                        width: Math.min(chipText.implicitWidth + 24, head.width)
                                        color: AppColors.lightCard
                                        border.width: 1
                                        border.color: AppColors.lightBorder
                                        activeFocusOnTab: true
                                        Accessible.role: Accessible.Button
                                        Accessible.name: modelData
                                        VText {
                                            id: chipText
                                            anchors.centerIn: parent
                                            width: Math.min(implicitWidth, head.width - 24)
                                            elide: Text.ElideRight
                                            text: chip.modelData
                                            color: AppColors.lightReportInk
                                            font.pixelSize: 12.5 * screen.s
                                            font.weight: Font.Medium
                                        }
                                        VFocusRing { }
                                        TapHandler {
                                            onTapped: {
                                                field.text = chip.modelData
                                                field.cursorPosition = field.text.length
                                                viewState.tapChip(chip.modelData)
                                            }
                                        }
                                    }
                                }
                            }

                            Flow {
                                width: parent.width
                                spacing: 8
                                SqlLabPill {
                                    objectName: "sqlLabStockDatePill"
                                    width: Math.min(implicitWidth, head.width)
                                    caption: "As on"
                                    value: viewState.asOnText
                                    glyph: "▦"
                                    accessibleName: viewState.datePillLabel
                                    busy: viewState.loading
                                    onTapped: viewState.chooseDate()
                                }
                                SqlLabPill {
                                    objectName: "sqlLabStockGodownPill"
                                    visible: viewState.godownPillShown
                                    width: Math.min(implicitWidth, head.width)
                                    caption: "Godown"
                                    value: viewState.godownName
                                    glyph: "▾"
                                    accessibleName: viewState.godownPillLabel
                                    busy: viewState.loading
                                    onTapped: viewState.chooseGodown()
                                }
                            }

                            SqlLabSortBar {
                                width: parent.width
                                segments: viewState.sortSegments
                                onChosen: (sort) => viewState.chooseSort(sort)
                            }

                            Item {
                                visible: viewState.summaryShown
                                width: parent.width
                                implicitHeight: Math.max(countText.implicitHeight, firstText.implicitHeight)
                                VText {
                                    id: countText
                                    objectName: "sqlLabStockCount"
                                    width: parent.width - (firstText.visible ? firstText.implicitWidth + 12 : 0)
                                    wrapMode: Text.Wrap
                                    text: viewState.countLine
                                    color: AppColors.iconGrey
                                    font.pixelSize: 11 * screen.s
                                    lineHeight: 1.3
                                }
                                VText {
                                    id: firstText
                                    objectName: "sqlLabStockSortFirst"
                                    visible: text !== ""
                                    anchors.right: parent.right
                                    text: viewState.sortFirstLine
                                    color: AppColors.iconGrey
                                    font.pixelSize: 11 * screen.s
                                    font.weight: Font.ExtraBold
                                    font.letterSpacing: 1.2
                                }
                            }

                            // The body when it is not the rows.
                            BusyIndicator {
                                objectName: "sqlLabStockLoading"
                                visible: viewState.body === SqlLabStockScreenState.Body.Loading
                                running: visible
                                anchors.horizontalCenter: parent.horizontalCenter
                            }
                            Rectangle {
                                objectName: "sqlLabStockError"
                                visible: viewState.body === SqlLabStockScreenState.Body.Error
                                width: parent.width
                                height: errorText.implicitHeight + 24
                                radius: 12
                                color: AppColors.lightCard
                                border.width: 1
                                border.color: AppColors.lightBorder
                                activeFocusOnTab: visible
                                Accessible.role: Accessible.Button
                                Accessible.name: viewState.errorText
                                Keys.onSpacePressed: viewState.retry()
                                Keys.onReturnPressed: viewState.retry()
                                VText {
                                    id: errorText
                                    x: 16
                                    width: parent.width - 32
                                    anchors.verticalCenter: parent.verticalCenter
                                    wrapMode: Text.Wrap
                                    text: viewState.errorText
                                    color: AppColors.brand
                                    font.pixelSize: 14.5 * screen.s
                                    font.weight: Font.DemiBold
                                }
                                VFocusRing { }
                                TapHandler { onTapped: viewState.retry() }
                            }
                            VText {
                                objectName: "sqlLabStockEmpty"
                                visible: viewState.body === SqlLabStockScreenState.Body.Empty
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: viewState.emptyText
                                color: AppColors.iconGrey
                                font.pixelSize: 14.5 * screen.s
                            }

                            // The rows' heading and the card's top.
                            Row {
                                visible: viewState.body === SqlLabStockScreenState.Body.Rows
                                spacing: 8
                                Rectangle { width: 4; height: 16; radius: 2; color: AppColors.stockViolet; anchors.verticalCenter: parent.verticalCenter }
                                VText { text: "Stock items"; color: AppColors.lightReportInk; font.pixelSize: 14.5 * screen.s; font.weight: Font.DemiBold }
                                VText { text: "At cost"; color: AppColors.iconGrey; font.pixelSize: 12.5 * screen.s; anchors.verticalCenter: parent.verticalCenter }
                            }
                            Item {
                                visible: viewState.body === SqlLabStockScreenState.Body.Rows
                                width: parent.width
                                height: 12
                                clip: true
                                Rectangle { width: parent.width; height: 24; radius: 12; color: AppColors.lightCard; border.width: 1; border.color: AppColors.lightBorder }
                            }
                        }
                    }
                }
            }
            header: listHead.component

            delegate: Rectangle {
                id: slot
                required property int index
                required property string rowKey
                required property string name
                required property bool named
                required property string accessibleName
                required property string kind
                required property string group
                required property string unit
                required property string inHand
                required property bool hasValue
                required property string value
                required property string avgCost
                required property string notes
                objectName: "sqlLabStockRow"
                x: screen.bodyX
                width: screen.bodyWidth
                height: item.implicitHeight
                color: AppColors.lightCard
                ListView.onPooled: visible = false
                ListView.onReused: visible = true
                Rectangle { width: 1; height: parent.height; color: AppColors.lightBorder }
                Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppColors.lightBorder }
                SqlLabStockRow {
                    id: item
                    width: parent.width
                    name: slot.name
                    named: slot.named
                    accessibleName: slot.accessibleName
                    kind: slot.kind
                    group: slot.group
                    unit: slot.unit
                    inHand: slot.inHand
                    hasValue: slot.hasValue
                    value: slot.value
                    avgCost: slot.avgCost
                    notes: slot.notes
                    asOnLine: viewState.asOnLine
                    last: slot.index === list.count - 1
                    onOpenRequested: viewState.openRow(slot.index)
                }
            }

            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        implicitHeight: listFootBody.height
                        Column {
                            id: listFootBody
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 10
                            bottomPadding: 24
                            visible: viewState.body === SqlLabStockScreenState.Body.Rows
                            Item {
                                width: parent.width
                                height: 12
                                clip: true
                                Rectangle { y: -12; width: parent.width; height: 24; radius: 12; color: AppColors.lightCard; border.width: 1; border.color: AppColors.lightBorder }
                            }
                            VText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: "Highest stock value first. Search or sort to reach the rest."
                                color: AppColors.iconGrey
                                font.pixelSize: 12.5 * screen.s
                            }
                            VText {
                                objectName: "sqlLabStockFootnote"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: viewState.footnote
                                color: AppColors.iconGrey
                                font.pixelSize: 11 * screen.s
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }

    Component.onCompleted: viewState.start(screen.companyGuid, screen.asOnDate)
}
