pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The 2A-versus-2B page of one company: the app bar, then the loading ring, the error, the empty view or
// the comparison (the band, the headline, the controls and the documents, grouped or flat) with its footer.
Item {
    id: screen
    objectName: "gstReconciliationScreen"
    property alias screenState: viewState
    property string companyId: ""
    readonly property real s: AppTypography.scale

    GstReconciliationScreenState { id: viewState; companyId: screen.companyId }

    Rectangle { anchors.fill: parent; color: AppColors.background }

    GstThemed {
        anchors.fill: parent

        Item {
            anchors.fill: parent

            // The app bar.
            Rectangle {
                id: bar
                objectName: "gstReconAppBar"
                width: parent.width
                height: Math.max(56, barTitle.implicitHeight + 24)
                color: AppColors.surface
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                Item {
                    id: back
                    objectName: "gstReconBack"
                    x: 12
                    width: 36
                    height: 36
                    anchors.verticalCenter: parent.verticalCenter
                    visible: Navigator.depth > 1
                    WsIcon { anchors.centerIn: parent; name: "arrow-back"; size: 20; color: AppColors.textPrimary }
                    TapHandler { onTapped: Navigator.back() }
                }
                VText {
                    id: barTitle
                    x: back.visible ? 56 : 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: "2A / 2B Reconciliation"
                    font.pixelSize: 18 * screen.s
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                }
                Item {
                    id: reload
                    objectName: "gstReconReload"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    enabled: viewState.canReload
                    opacity: enabled ? 1 : 0.4
                    WsIcon { anchors.centerIn: parent; name: "refresh"; size: 20; color: AppColors.textPrimary }
                    HoverHandler { id: reloadHover }
                    TapHandler { onTapped: viewState.reload() }
                    VToolTip { text: "Reload"; visible: reloadHover.hovered }
                }
            }

            Item {
                id: body
                anchors.top: bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom

                WsSpinner {
                    objectName: "gstReconLoading"
                    anchors.centerIn: parent
                    visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                }

                Column {
                    objectName: "gstReconError"
                    visible: viewState.status === ScreenState.Failed
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 520)
                    spacing: 14
                    WsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error-outline"; size: 40; color: AppColors.gstWaiting }
                    VText {
                        objectName: "gstReconErrorText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: viewState.errorText
                        font.pixelSize: 14 * screen.s
                        color: AppColors.textPrimary
                    }
                    RetryAction {
                        objectName: "gstReconTryAgain"
                        anchors.horizontalCenter: parent.horizontalCenter
                        readonly property color face: AccentScope.scoped ? AccentScope.color : WsPaint.accent
                        font.family: "Inter"
                        font.pixelSize: 13.5 * AppTypography.scale
                        font.weight: 700
                        color: WsDecor.buttonLabel(face)
                        fill: face
                        radius: 11
                        alignment: Qt.AlignLeft | Qt.AlignVCenter
                        padding: 18
                        verticalPadding: 11
                        minHeight: Math.round(13.5 * AppTypography.scale) * 1.25 + 22
                        // The filled button's box: its text's whole pixels and one more, inside the padding.
                        width: Math.ceil(implicitWidth - 2 * padding) + 1 + 2 * padding
                        shadow: WsDecor.buttonGlow(face)
                        onRetried: viewState.reload()
                    }
                }

                Column {
                    objectName: "gstReconEmpty"
                    visible: viewState.status === ScreenState.Empty
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 520)
                    spacing: 10
                    WsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "inbox"; size: 44; color: AppColors.gstMutedText }
                    VText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Nothing to reconcile yet"
                        font.pixelSize: 17 * screen.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                    VText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: "Download GSTR-2A and GSTR-2B first, then come back."
                        font.pixelSize: 13.5 * screen.s
                        color: AppColors.gstMutedText
                    }
                }

                BoundLoader {
                    anchors.fill: parent
                    active: viewState.status === ScreenState.Loaded
                    sourceComponent: shownView
                }
            }
        }
    }

    Component {
        id: shownView
        Item {
            id: itemDelegate
            readonly property real side: Math.max(16, (width - 1100) / 2)

            ListView {
                id: list
                objectName: "gstReconList"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: footer.top
                clip: true
                reuseItems: true
                cacheBuffer: 400
                spacing: 8
                model: viewState.grouped ? viewState.groups : viewState.docs
                // No current row: a current row would take the focus from the search field in the header.
                currentIndex: -1
                onModelChanged: currentIndex = -1
                // A header that grows (a band, a larger text) keeps a list read from its top at its top.
                property bool atTop: true
                onMovementEnded: atTop = contentY <= originY + 1
                function toTop() { if (atTop) positionViewAtBeginning() }
                ViewPart {
                    id: listHead
                    sourceComponent: Component {
                        Column {
                            width: list.width
                            onHeightChanged: Later.call(list.toTop)
                            spacing: 14
                            topPadding: 16
                            bottomPadding: 12
                            BoundLoader {
                                x: itemDelegate.side
                                width: list.width - 2 * itemDelegate.side
                                active: viewState.band.shown
                                visible: active
                                sourceComponent: bandView
                            }
                            BoundLoader { x: itemDelegate.side; width: list.width - 2 * itemDelegate.side; sourceComponent: headlineView }
                            BoundLoader { x: itemDelegate.side; width: list.width - 2 * itemDelegate.side; sourceComponent: controlsView }
                            VText {
                                objectName: "gstReconNoMatch"
                                x: itemDelegate.side
                                visible: viewState.visibleCount === 0
                                text: "No documents match this filter."
                                font.pixelSize: 13.5 * screen.s
                                color: AppColors.gstMutedText
                                topPadding: 12
                            }
                        }
                    }
                }
                header: listHead.component
                delegate: BoundLoader {
                    id: slot
                    required property var model
                    required property int index
                    x: itemDelegate.side
                    width: list.width - 2 * itemDelegate.side
                    sourceComponent: viewState.grouped ? groupCard : docCard
                    ListView.onPooled: visible = false
                    ListView.onReused: visible = true
                    // A supplier's card in the grouped list.
                    Component {
                        id: groupCard
                        Rectangle {
                            id: rectangleDelegate4
                            readonly property var row: slot.model
                            objectName: "gstReconGroup"
                            implicitHeight: groupColumn.implicitHeight + 24
                            height: implicitHeight
                            radius: 14
                            color: AppColors.surface
                            border.width: 1
                            border.color: AppColors.divider
                            Column {
                                id: groupColumn
                                x: 16
                                y: 12
                                width: parent.width - 32
                                spacing: 4
                                Item {
                                    width: parent.width
                                    height: Math.max(groupTitle.implicitHeight + groupSub.implicitHeight + 4, 36)
                                    VText {
                                        id: groupTitle
                                        objectName: "gstReconGroupTitle"
                                        width: parent.width - groupTax.implicitWidth - 40
                                        text: rectangleDelegate4.row ? rectangleDelegate4.row.title : ""
                                        elide: Text.ElideRight
                                        font.pixelSize: 14.5 * screen.s
                                        font.weight: Font.DemiBold
                                        color: AppColors.textPrimary
                                    }
                                    VText {
                                        id: groupSub
                                        anchors.top: groupTitle.bottom
                                        anchors.topMargin: 4
                                        width: groupTitle.width
                                        text: rectangleDelegate4.row ? rectangleDelegate4.row.subtitle : ""
                                        elide: Text.ElideRight
                                        font.pixelSize: 12.5 * screen.s
                                        color: AppColors.gstMutedText
                                    }
                                    VText {
                                        id: groupTax
                                        anchors.right: chevron.left
                                        anchors.rightMargin: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: rectangleDelegate4.row ? rectangleDelegate4.row.taxText : ""
                                        font.pixelSize: 14 * screen.s
                                        font.weight: Font.DemiBold
                                        color: AppColors.textPrimary
                                    }
                                    WsIcon {
                                        id: chevron
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: rectangleDelegate4.row && rectangleDelegate4.row.open ? "chevron-up" : "chevron-down"
                                        size: 18
                                        color: AppColors.gstMutedText
                                    }
                                    TapHandler { onTapped: if (rectangleDelegate4.row) viewState.toggleGroup(rectangleDelegate4.row.groupKey) }
                                }
                                Repeater {
                                    // Only an opened group's documents.
                                    model: rectangleDelegate4.row && rectangleDelegate4.row.open ? row.docs : []
                                    Column {
                                        id: columnDelegate
                                        required property var modelData
                                        width: groupColumn.width
                                        Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                                        GstReconDocTile {
                                            width: parent.width
                                            height: implicitHeight
                                            doc: columnDelegate.modelData
                                            showSupplier: false
                                            screenState: viewState
                                        }
                                    }
                                }
                            }
                        }
                    }
                    // A document's card in the flat list.
                    Component {
                        id: docCard
                        Rectangle {
                            id: rectangleDelegate5
                            readonly property var row: slot.model
                            objectName: "gstReconDocCard"
                            implicitHeight: docTile.implicitHeight
                            height: implicitHeight
                            radius: 12
                            color: AppColors.surface
                            border.width: 1
                            border.color: AppColors.divider
                            clip: true
                            GstReconDocTile {
                                id: docTile
                                width: parent.width
                                height: implicitHeight
                                doc: rectangleDelegate5.row || ({})
                                showSupplier: true
                                screenState: viewState
                            }
                        }
                    }
                }
                bottomMargin: 16
            }

            Rectangle {
                id: footer
                objectName: "gstReconFooter"
                anchors.bottom: parent.bottom
                width: parent.width
                height: Math.max(48, footerRow.implicitHeight + 20)
                color: AppColors.surface
                Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                Row {
                    id: footerRow
                    x: itemDelegate.side
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 24
                    VText { objectName: "gstReconFooterCount"; text: viewState.footerCount; font.pixelSize: 13 * screen.s; color: AppColors.gstMutedText }
                    VText { objectName: "gstReconFooterTaxable"; text: viewState.footerTaxable; font.pixelSize: 13 * screen.s; color: AppColors.textPrimary }
                    VText { objectName: "gstReconFooterTax"; text: viewState.footerTax; font.pixelSize: 13 * screen.s; font.weight: Font.Bold; color: AppColors.textPrimary }
                }
            }
        }
    }

    // The unreadable-files band.
    Component {
        id: bandView
        Rectangle {
            objectName: "gstReconBand"
            implicitHeight: bandColumn.implicitHeight + 24
            radius: 12
            color: AppColors.iconBgRed
            border.width: 1
            border.color: AppColors.dangerBg
            WsIcon { x: 14; y: 14; name: "error"; size: 20; color: AppColors.dangerFg }
            Column {
                id: bandColumn
                x: 44
                y: 12
                width: parent.width - 58
                spacing: 6
                Row {
                    width: parent.width
                    VText {
                        objectName: "gstReconBandCount"
                        text: viewState.band.count || ""
                        font.pixelSize: 14 * screen.s
                        font.weight: Font.Bold
                        color: AppColors.dangerFg
                    }
                    VText {
                        width: parent.width - x
                        text: viewState.band.rest || ""
                        wrapMode: Text.WordWrap
                        font.pixelSize: 14 * screen.s
                        color: AppColors.dangerFg
                    }
                }
                VText {
                    width: parent.width
                    text: viewState.band.sentence || ""
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13 * screen.s
                    color: AppColors.textPrimary
                }
                Repeater {
                    // Six names at most.
                    model: viewState.band.files || []
                    TextEdit {
                        required property string modelData
                        objectName: "gstReconBandFile"
                        width: bandColumn.width
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: modelData
                        font.family: "monospace"
                        font.pixelSize: 12.5 * screen.s
                        color: AppColors.textPrimary
                        wrapMode: TextEdit.WrapAnywhere
                    }
                }
                VText {
                    objectName: "gstReconBandMore"
                    visible: text !== ""
                    text: viewState.band.more || ""
                    font.pixelSize: 12.5 * screen.s
                    color: AppColors.textPrimary
                }
            }
        }
    }

    // The headline card.
    Component {
        id: headlineView
        Item {
            implicitHeight: card.implicitHeight
            // The app's card shadow, drawn under the card.
            Repeater {
                model: AppShadows.card
                Rectangle {
                    required property color shadowColor
                    required property real offsetY
                    required property real blur
                    x: -blur / 4
                    y: offsetY
                    width: card.width + blur / 2
                    height: card.height
                    radius: 16 + blur / 4
                    color: shadowColor
                }
            }
            Rectangle {
                id: card
                objectName: "gstReconHeadline"
                width: parent.width
                implicitHeight: headColumn.implicitHeight + 40
                radius: 16
                color: AppColors.surface
                border.width: AppShadows.cardBorder.width
                border.color: AppShadows.cardBorder.color
                Column {
                    id: headColumn
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 10
                    VText {
                        text: viewState.headline.caption || ""
                        font.pixelSize: 11.5 * screen.s
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.8
                        color: AppColors.gstMutedText
                    }
                    Flow {
                        width: parent.width
                        spacing: 12
                        VText {
                            objectName: "gstReconAtRisk"
                            text: viewState.headline.atRisk || ""
                            font.pixelSize: 30 * screen.s
                            font.weight: Font.Bold
                            color: AppColors.gstFailure
                        }
                        VText {
                            objectName: "gstReconOfTotal"
                            height: parent.children[0].height
                            verticalAlignment: Text.AlignBottom
                            bottomPadding: 5
                            text: viewState.headline.ofTotal || ""
                            font.pixelSize: 14 * screen.s
                            color: AppColors.gstMutedText
                        }
                    }
                    VText {
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: viewState.headline.sentence || ""
                        font.pixelSize: 13 * screen.s
                        color: AppColors.gstMutedText
                    }
                    Flow {
                        objectName: "gstReconTiles"
                        width: parent.width
                        spacing: 10
                        topPadding: 4
                        Repeater {
                            model: viewState.headline.tiles || []
                            Rectangle {
                                id: rectangleDelegate
                                required property var modelData
                                objectName: "gstReconTile"
                                width: Math.max(150, tileColumn.implicitWidth + 28)
                                height: tileColumn.implicitHeight + 20
                                radius: 12
                                color: AppColors.background
                                Column {
                                    id: tileColumn
                                    x: 14
                                    y: 10
                                    spacing: 2
                                    Row {
                                        spacing: 6
                                        Rectangle {
                                            visible: rectangleDelegate.modelData.dot !== undefined
                                            width: 8
                                            height: 8
                                            radius: 4
                                            anchors.verticalCenter: parent.verticalCenter
                                            color: rectangleDelegate.modelData.dot || "transparent"
                                        }
                                        VText { text: rectangleDelegate.modelData.label; font.pixelSize: 12 * screen.s; color: AppColors.gstMutedText }
                                    }
                                    VText { text: rectangleDelegate.modelData.count; font.pixelSize: 18 * screen.s; font.weight: Font.Bold; color: AppColors.textPrimary }
                                    VText {
                                        visible: rectangleDelegate.modelData.tax !== undefined
                                        text: rectangleDelegate.modelData.tax || ""
                                        font.pixelSize: 12 * screen.s
                                        color: AppColors.gstMutedText
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The year, the search, the grouping and the status chips.
    Component {
        id: controlsView
        Column {
            spacing: 12
            Flow {
                width: parent.width
                spacing: 12
                Column {
                    spacing: 4
                    VText { text: "Financial year"; font.pixelSize: 11.5 * screen.s; color: AppColors.gstMutedText }
                    Rectangle {
                        id: yearBox
                        objectName: "gstReconYear"
                        width: Math.max(160, yearText.implicitWidth + 48)
                        height: Math.max(42, yearText.implicitHeight + 16)
                        radius: 11
                        color: AppColors.surface
                        border.width: 1
                        border.color: AppColors.divider
                        VText {
                            id: yearText
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            text: viewState.yearLabel
                            font.pixelSize: 13.5 * screen.s
                            color: AppColors.textPrimary
                        }
                        WsIcon { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; name: "chevron-down"; size: 16; color: AppColors.gstMutedText }
                        TapHandler { onTapped: yearMenu.open() }
                        Popup {
                            id: yearMenu
                            objectName: "gstReconYearMenu"
                            y: yearBox.height + 4
                            width: yearBox.width
                            padding: 4
                            background: Rectangle { radius: 10; color: AppColors.surface; border.width: 1; border.color: AppColors.divider }
                            // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
                            contentItem: contentBody
                            property Item contentBody: Column {
                                Repeater {
                                    // A handful of years.
                                    model: viewState.yearOptions
                                    Rectangle {
                                        id: rectangleDelegate2
                                        // The roles are the row's own: a row being released outlives its model entry.
                                        required property var label
                                        required property var value
                                        required property int index
                                        objectName: "gstReconYearOption"
                                        width: yearMenu.availableWidth
                                        height: Math.max(36, optionText.implicitHeight + 14)
                                        radius: 6
                                        color: index === viewState.yearIndex ? AppColors.pillBg : "transparent"
                                        VText {
                                            id: optionText
                                            x: 10
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: rectangleDelegate2.label
                                            font.pixelSize: 13.5 * screen.s
                                            color: AppColors.textPrimary
                                        }
                                        // The menu closes once the tap is delivered: closed inside it, the
                                        // tap's handler was left without a window and warned.
                                        TapHandler {
                                            onTapped: {
                                                const value = rectangleDelegate2.value
                                                Later.call(() => {
                                                    yearMenu.close()
                                                    viewState.pickYear(value)
                                                })
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Column {
                    spacing: 4
                    VText { text: " "; font.pixelSize: 11.5 * screen.s }
                    WsSearchField {
                        objectName: "gstReconSearch"
                        fieldName: "gstReconSearchInput"
                        width: 400 * screen.s
                        height: Math.max(42, 30 * screen.s)
                        hint: "Search supplier, GSTIN or invoice number"
                        text: viewState.searchText
                        onEdited: function(t) { viewState.typeSearch(t) }
                    }
                }
                Column {
                    spacing: 4
                    VText { text: " "; font.pixelSize: 11.5 * screen.s }
                    Rectangle {
                        objectName: "gstReconGroupToggle"
                        width: 42
                        height: 42
                        radius: 11
                        color: viewState.grouped ? AppColors.pillBg : AppColors.surface
                        border.width: 1
                        border.color: viewState.grouped ? AppColors.gstAccent : AppColors.divider
                        WsIcon { anchors.centerIn: parent; name: viewState.grouped ? "groups" : "≡"; size: 20; color: viewState.grouped ? AppColors.gstAccent : AppColors.gstMutedText }
                        HoverHandler { id: groupHover }
                        TapHandler { onTapped: viewState.toggleGrouping() }
                        VToolTip { text: "Group by supplier"; visible: groupHover.hovered }
                    }
                }
            }
            Flow {
                objectName: "gstReconChips"
                width: parent.width
                spacing: 8
                Repeater {
                    // Six chips.
                    model: viewState.chips
                    Rectangle {
                        id: rectangleDelegate3
                        required property var model
                        objectName: "gstReconChip_" + model.key
                        width: chipText.implicitWidth + 24
                        height: Math.max(32, chipText.implicitHeight + 12)
                        radius: height / 2
                        color: model.selected ? AppColors.gstAccent : AppColors.surface
                        border.width: 1
                        border.color: model.selected ? AppColors.gstAccent : AppColors.divider
                        VText {
                            id: chipText
                            anchors.centerIn: parent
                            text: rectangleDelegate3.model.text
                            font.pixelSize: 13 * screen.s
                            font.weight: rectangleDelegate3.model.selected ? Font.DemiBold : Font.Normal
                            color: rectangleDelegate3.model.selected ? AppColors.inkOnFill : AppColors.textPrimary
                        }
                        TapHandler { onTapped: viewState.selectStatus(rectangleDelegate3.model.key) }
                    }
                }
            }
        }
    }

    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.close()
}
