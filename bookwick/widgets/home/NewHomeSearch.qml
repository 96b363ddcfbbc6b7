pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Loading
import Velmora.Home

// The home search view: closed, the home search bar; open, the field and the hits by category.
//   companyGuid, companyName, fromDate, toDate: the books; initialQuery: words to search at once.
FocusScope {
    id: view
    // Qt.callLater, called through a plain reference: the tooling takes it for a value, not a method.
    function afterEvents(f) { const later = Qt.callLater; later(f) }
    objectName: "newHomeSearch"
    property string companyGuid: ""
    property string companyName: ""
    property date fromDate
    property date toDate
    property string initialQuery: ""
    property alias viewState: viewState
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property real pad: 16

    HomeSearchViewState {
        id: viewState
        companyGuid: view.companyGuid
        companyName: view.companyName
        fromDate: view.fromDate
        toDate: view.toDate
        reduceMotion: OnbMotion.animationsOff
        textScale: view.s
        columnWidth: Math.max(0, list.width - 2 * view.pad - 44)
        onFocusFieldRequested: view.afterEvents(() => { if (field && viewState.active) field.forceActiveFocus() })
        onUnfocusFieldRequested: field.focus = false
        onFieldCleared: field.text = ""
    }

    Keys.onEscapePressed: (event) => { viewState.close(); event.accepted = true }

    // The input area: the field, with the home search bar over it while closed.
    Item {
        id: inputArea
        x: view.pad
        y: 8
        width: parent.width - 2 * view.pad
        height: viewState.active ? fieldColumn.height : bar.height
        Column {
            id: fieldColumn
            width: parent.width
            visible: viewState.active
            enabled: viewState.active
            spacing: 4
            TextField {
                id: field
                objectName: "home-search-editor"
                width: parent.width
                placeholderText: "Party, item, month…"
                font.pixelSize: 16 * view.s
                color: AppColors.textPrimary
                placeholderTextColor: AppColors.textSecondary
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                leftPadding: 48
                rightPadding: 48
                topPadding: 10
                bottomPadding: 10
                Accessible.name: viewState.accessibleName
                background: Rectangle {
                    radius: height / 2
                    color: AppColors.surface
                    border.color: field.activeFocus ? AppColors.focusRing : AppColors.line
                    border.width: field.activeFocus ? 2 : 1
                }
                onTextChanged: viewState.editingChanged(text, preeditText.length > 0 ? cursorPosition : -1,
                                                        preeditText.length > 0 ? cursorPosition + preeditText.length : -1)
                onPreeditTextChanged: viewState.editingChanged(text, preeditText.length > 0 ? cursorPosition : -1,
                                                               preeditText.length > 0 ? cursorPosition + preeditText.length : -1)
                onAccepted: viewState.submit()
                onPressed: viewState.activate()
                Keys.onEscapePressed: (event) => { viewState.close(); event.accepted = true }
                HomeSearchIconButton {
                    objectName: "homeSearchClose"
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "‹"
                    glyphSize: 24
                    tip: "Close search"
                    onClicked: viewState.close()
                }
                HomeSearchIconButton {
                    objectName: "homeSearchClear"
                    visible: viewState.hasText
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "✕"
                    tip: "Clear search"
                    onClicked: viewState.clearFromControl()
                }
            }
            VText {
                objectName: "homeSearchError"
                visible: text !== ""
                width: parent.width
                text: viewState.errorLine
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font.pixelSize: 13 * view.s
                color: AppColors.dangerFg
            }
        }
        HomeSearchBar {
            id: bar
            visible: !viewState.active
            width: parent.width
            companyGuid: view.companyGuid
            companyName: view.companyName
            fromDate: view.fromDate
            toDate: view.toDate
            examples: viewState.exampleLabels
            hostOpens: true
            onOpened: viewState.activate()
        }
    }
    ListView {
        id: list
        anchors.fill: parent
        anchors.topMargin: inputArea.y + inputArea.height + 8
        clip: true
        model: viewState.showResults ? viewState.lines : null
        opacity: viewState.arrival
        boundsBehavior: Flickable.StopAtBounds
        ViewPart {
            id: listHead
            sourceComponent: Component {
                Column {
                    width: list.width
                    spacing: 8
                    topPadding: 8
                    // The information block.
                    Column {
                        visible: viewState.active
                        x: view.pad
                        width: parent.width - 2 * view.pad
                        spacing: 6
                        Column {
                            objectName: "search-pending"
                            visible: viewState.status === ScreenState.Loading
                            width: parent.width
                            spacing: 8
                            BoundLoader {
                                width: parent.width
                                active: viewState.status === ScreenState.Loading
                                sourceComponent: LoadingMessagePanel {
                                    objectName: "search-loading-message"
                                    width: parent ? parent.width : 0
                                    label: "Preparing search results…"
                                    topic: "search"
                                    companyGuid: view.companyGuid
                                    fromDate: Qt.formatDate(view.fromDate, "yyyyMMdd")
                                    toDate: Qt.formatDate(view.toDate, "yyyyMMdd")
                                    prepared: null
                                    compact: true
                                }
                            }
                            Repeater {
                                // Three placeholder rows.
                                model: 3
                                Row {
                                    spacing: 12
                                    Accessible.ignored: true
                                    Rectangle { width: 28; height: 28; radius: 6; color: AppColors.pillBg }
                                    Column {
                                        spacing: 6
                                        anchors.verticalCenter: parent.verticalCenter
                                        Rectangle { width: (view.width - 2 * view.pad - 40) * 0.7; height: 10; radius: 5; color: AppColors.pillBg }
                                        Rectangle { width: (view.width - 2 * view.pad - 40) * 0.42; height: 10; radius: 5; color: AppColors.pillBg }
                                    }
                                }
                            }
                        }
                        Column {
                            visible: viewState.status === ScreenState.Failed
                            width: parent.width
                            spacing: 6
                            VText { objectName: "homeSearchFailed"; width: parent.width; wrapMode: Text.Wrap; text: viewState.errorText; color: AppColors.textPrimary; font.pixelSize: 14 * view.s }
                            RetryAction { objectName: "homeSearchRetry"; font: Qt.font({ family: AppTypography.family, pixelSize: 14 * AppTypography.scale, weight: Font.DemiBold }); color: AppColors.textPrimary; radius: 8; padding: 12; verticalPadding: 6; minHeight: 0; borderColor: AppColors.line; borderWidth: 1; pressedFill: AppColors.pillBg; onRetried: viewState.retry() }
                        }
                        Column {
                            visible: viewState.status !== ScreenState.Loading && viewState.status !== ScreenState.Failed
                            width: parent.width
                            spacing: 4
                            VText { objectName: "homeSearchTextHint"; visible: viewState.showHint && text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.hintLine; color: AppColors.textSecondary; font.pixelSize: 13 * view.s }
                            HomeSearchTextButton {
                                objectName: "homeSearchDetails"
                                visible: viewState.hintFolded
                                text: viewState.detailsExpanded ? "Search details ▴" : "Search details ▾"
                                Accessible.name: "Search details"
                                Accessible.checkable: true
                                Accessible.checked: viewState.detailsExpanded
                                onClicked: viewState.toggleDetails()
                            }
                            VText { objectName: "homeSearchHintDetails"; visible: viewState.hintFolded && viewState.detailsExpanded; width: parent.width; wrapMode: Text.Wrap; text: viewState.hintDetails; color: AppColors.textSecondary; font.pixelSize: 13 * view.s }
                            VText { objectName: "homeSearchPeriodHint"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.periodHint; color: AppColors.textSecondary; font.pixelSize: 13 * view.s }
                            VText { objectName: "homeSearchUpdating"; visible: viewState.refreshing; text: "Updating results…"; color: AppColors.textSecondary; font.pixelSize: 13 * view.s }
                            VText { objectName: "homeSearchRefreshFailed"; visible: viewState.refreshFailed; width: parent.width; wrapMode: Text.Wrap; text: "Couldn’t refresh results. Your previous results are still here."; color: AppColors.textPrimary; font.pixelSize: 13 * view.s }
                            RetryAction { objectName: "homeSearchRefreshRetry"; visible: viewState.refreshFailed; font: Qt.font({ family: AppTypography.family, pixelSize: 14 * AppTypography.scale, weight: Font.DemiBold }); color: AppColors.textPrimary; radius: 8; padding: 12; verticalPadding: 6; minHeight: 0; borderColor: AppColors.line; borderWidth: 1; pressedFill: AppColors.pillBg; onRetried: viewState.refresh() }
                            VText { objectName: "homeSearchNoResults"; visible: viewState.noResults; width: parent.width; wrapMode: Text.Wrap; text: "No results match all these words."; color: AppColors.textPrimary; font.pixelSize: 14 * view.s }
                        }
                    }
                }
            }
        }
        header: listHead.component
        delegate: Item {
            id: line
            required property string lineKey
            required property int type
            required property string sectionKey
            required property string heading
            required property string totalText
            required property string rowKey
            required property string kind
            required property string title
            required property string dateText
            required property string narration
            required property string subtitle
            required property string participants
            required property int footerKind
            required property string footerText
            required property bool firstRow
            required property bool isNarration
            required property bool spinning
            required property bool footerEnabled
            required property var masters
            width: list.width
            height: loader.item ? loader.item.height : 0
            BoundLoader {
                id: loader
                sourceComponent: line.type === HomeSearchLines.Heading ? headingLine : line.type === HomeSearchLines.Footer ? footerLine : rowLine
            }
            Component {
                id: headingLine
                Column {
                    id: headingRoot
                            objectName: "home-search-section-" + line.sectionKey
                    x: view.pad
                    width: list.width - 2 * view.pad
                    topPadding: 12
                    spacing: 8
                    Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                    Item {
                        width: parent.width
                        height: Math.max(headingText.implicitHeight, totalText.implicitHeight)
                        VText { id: headingText; objectName: "homeSearchHeading"; text: line.heading; font.pixelSize: 14 * view.s; font.weight: Font.DemiBold; color: AppColors.textPrimary; width: parent.width - totalText.width - 8; elide: Text.ElideRight }
                        VText { id: totalText; objectName: "homeSearchTotal"; anchors.right: parent.right; text: line.totalText; font.pixelSize: 14 * view.s; color: AppColors.textSecondary }
                    }
                }
            }

            Component {
                id: rowLine
                Item {
                    id: rowItem
                            x: view.pad
                    width: list.width - 2 * view.pad
                    height: rowColumn.height + 16
                    Rectangle { visible: !line.firstRow; x: 44; width: parent.width - 44; height: 1; color: AppColors.divider }
                    VTapArea {
                        objectName: line.rowKey
                        anchors.fill: parent
                        Accessible.name: line.title
                        onTapped: viewState.openRow(line.rowKey)
                    }
                    Item {
                        id: iconBox
                        y: 10
                        width: 32
                        height: 32
                        VText {
                            anchors.centerIn: parent
                            visible: !line.spinning
                            font.family: "DejaVu Sans"
                            font.pixelSize: 18 * view.s
                            color: AppColors.textSecondary
                            text: ({ ledger: "☺", item: "▤", group: "☺☺", stock_group: "◈", godown: "⌂", narration: "☰" })[line.kind] || "▥"
                            Accessible.ignored: true
                        }
                        BusyIndicator { anchors.fill: parent; visible: line.spinning; running: visible }
                    }
                    Column {
                        id: rowColumn
                        x: 44
                        y: 8
                        width: parent.width - 44
                        spacing: 2
                        Item {
                            width: parent.width
                            height: Math.max(titleText.implicitHeight, besideDate.implicitHeight)
                            VText { id: titleText; objectName: "homeSearchRowTitle"; width: parent.width - (besideDate.visible ? besideDate.width + 8 : 0); text: line.title; wrapMode: Text.Wrap; font.pixelSize: 16 * view.s; color: AppColors.textPrimary }
                            VText { id: besideDate; objectName: "homeSearchRowDateBeside"; visible: viewState.dateBeside && text !== ""; anchors.right: parent.right; text: line.dateText; font.pixelSize: 13 * view.s; color: AppColors.textSecondary }
                        }
                        VText { visible: line.isNarration; text: "Mentioned in narration"; font.pixelSize: 13 * view.s; color: AppColors.textSecondary }
                        VText { objectName: "homeSearchNarration"; visible: line.isNarration; width: parent.width; wrapMode: Text.Wrap; text: line.narration; font.pixelSize: 14 * view.s; color: AppColors.textPrimary }
                        VText { objectName: "homeSearchRowSubtitle"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: line.subtitle; font.pixelSize: 13 * view.s; color: AppColors.textSecondary }
                        Repeater {
                            // The few matched masters of one row.
                            model: line.masters
                            VText {
                                required property var modelData
                                objectName: "search-customer-name-" + modelData.entityGuid
                                width: rowColumn.width
                                wrapMode: Text.Wrap
                                text: modelData.label
                                font.pixelSize: 13 * view.s
                                font.underline: true
                                color: AppColors.textPrimary
                                VTapArea { Accessible.name: parent.text; onTapped: viewState.openMaster(line.rowKey, parent.modelData.entityGuid) }
                            }
                        }
                        VText { objectName: "homeSearchParticipants"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: line.participants; font.pixelSize: 13 * view.s; color: AppColors.textSecondary }
                        VText { objectName: "homeSearchRowDate"; visible: !viewState.dateBeside && text !== ""; text: line.dateText; font.pixelSize: 13 * view.s; color: AppColors.textSecondary }
                    }
                }
            }

            Component {
                id: footerLine
                Column {
                    id: footerRoot
                            x: view.pad + 44
                    width: list.width - 2 * view.pad - 44
                    topPadding: 4
                    spacing: 4
                    VText { objectName: "homeSearchFooterText"; visible: line.footerKind !== HomeSearchLines.LoadNext; width: parent.width; wrapMode: Text.Wrap; text: line.footerText; font.pixelSize: 13 * view.s; color: AppColors.textSecondary }
                    HomeSearchTextButton {
                        objectName: "home-search-more-" + line.sectionKey
                        visible: line.footerKind === HomeSearchLines.LoadNext
                        text: line.footerText
                        enabled: line.footerEnabled
                        onClicked: viewState.loadNext(line.sectionKey)
                    }
                    RetryAction {
                        objectName: line.footerKind === HomeSearchLines.MoreFailed ? "home-search-retry-" + line.sectionKey
                                  : "home-search-unavailable-retry-" + line.sectionKey
                        visible: line.footerKind !== HomeSearchLines.LoadNext
                        enabled: line.footerEnabled
                        color: enabled ? AppColors.textPrimary : AppColors.textSecondary
                        font: Qt.font({ family: AppTypography.family, pixelSize: 14 * AppTypography.scale, weight: Font.DemiBold })
                        radius: 8; padding: 12; verticalPadding: 6; minHeight: 0
                        borderColor: AppColors.line; borderWidth: 1; pressedFill: AppColors.pillBg
                        onRetried: viewState.refresh()
                    }
                }
            }

        }
        ViewPart {
            id: listFoot
            sourceComponent: Component { Item { width: list.width; height: 24 } }
        }
        footer: listFoot.component
    }

    Component.onCompleted: {
        viewState.start(view.initialQuery)
        const words = view.initialQuery.trim()
        if (words !== "") view.afterEvents(() => { if (!field) return; field.text = words; field.forceActiveFocus() })
    }
    Component.onDestruction: viewState.dispose()
}
