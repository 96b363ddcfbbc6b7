pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// Books vs Portal on the phone: the server's reconciliation of one registration and year on three pages
// (first page, one group's list, the full statement), with the selection's bulk bar at the foot.
Item {
    id: screen
    objectName: "gstPhoneBooksMatchScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string recipientGstin
    property string fy
    property var years: []
    property var deps
    property QtObject downloadHost
    readonly property real s: AppTypography.scale
    readonly property int page: viewState.page
    readonly property bool selecting: viewState.selectedCount > 0

    GstPhoneBooksMatchScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: {
        viewState.open(screen.companyGuid, screen.companyName, screen.recipientGstin, screen.fy, screen.years,
                       screen.deps, screen.downloadHost, screen)
        viewState.start()
    }
    Component.onDestruction: viewState.stop()
    // The leave guard: the selection, then the group or statement page, take the back first.
    function takeBack() {
        if (viewState.canLeave) return false
        viewState.back()
        return true
    }

    Rectangle { anchors.fill: parent; color: AppColors.background }

    PageBar {
        id: bar
        look: OnbLooks.themedPhoneBar
        objectName: "bvp-phone-bar"
        width: parent.width
        title: viewState.title
        backShown: true
        onBackTapped: {
            if (screen.selecting) viewState.stopSelecting()
            else if (!screen.takeBack() && Navigator.depth > 1) Navigator.pop()
        }
        // While rows are selected the leading button closes the selection instead of going back.
        backIcon: screen.selecting ? "close" : "arrow-back"
        backSpoken: screen.selecting ? "Stop selecting" : "Back"
        backName: screen.selecting ? "bvp-phone-stop-selecting" : "bvp-phone-back"
        trailing: Row {
            spacing: 6
            WsIcon {
                objectName: "bvp-phone-search-toggle"
                visible: screen.page === GstPhoneBooksMatchScreenState.Group && !screen.selecting
                name: viewState.searchOpen ? "close" : "search"
                size: 22
                color: AppColors.textPrimary
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: viewState.searchOpen ? "Close the search" : "Search"
                VTapArea { anchors.margins: -8; onTapped: viewState.toggleSearch() }
            }
            WsIcon {
                objectName: "bvp-phone-group-info"
                visible: screen.page === GstPhoneBooksMatchScreenState.Group && !screen.selecting
                name: "info"
                size: 22
                color: AppColors.textPrimary
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "What is this list?"
                VTapArea { anchors.margins: -8; onTapped: viewState.groupInfo() }
            }
            VButton {
                role: VButton.Icon
                look: GstPhoneLooks.info
                iconName: "info"
                tip: "What is this?"
                visible: screen.page === GstPhoneBooksMatchScreenState.First && !screen.selecting


                onTapped: viewState.showInfo()
                anchors.verticalCenter: parent.verticalCenter
            }
            VText {
                objectName: "bvp-phone-all-shown"
                visible: screen.selecting
                text: "All shown"
                font.pixelSize: 14 * screen.s
                font.weight: Font.Bold
                color: AppColors.infoFg
                anchors.verticalCenter: parent.verticalCenter
                VTapArea { anchors.margins: -8; onTapped: viewState.selectAllShown() }
            }
            WsIcon {
                id: menuButton
                objectName: "bvp-phone-menu"
                visible: !screen.selecting
                name: "more"
                size: 22
                color: AppColors.textPrimary
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "More"
                VTapArea { anchors.margins: -8; onTapped: menu.popup(menuButton, 0, menuButton.height) }
            }
        }
    }
    Menu {
        id: menu
        objectName: "bvp-phone-menu-popup"
        MenuItem { objectName: "bvp-phone-menu-ledgers"; text: "Set up GST ledgers"; onTriggered: viewState.menu("ledgers") }
        MenuItem { objectName: "bvp-phone-menu-excel"; text: "Download Excel"; onTriggered: viewState.menu("excel") }
        MenuItem { objectName: "bvp-phone-menu-again"; text: "Check again"; onTriggered: viewState.menu("again") }
    }

    Item {
        id: area
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bulk.visible ? bulk.top : parent.bottom
        clip: true
        BvpPhoneLoading {
            anchors.fill: parent
            visible: viewState.body === GstPhoneBooksMatchScreenState.Loading
        }
        BvpPhoneRefusal {
            anchors.fill: parent
            visible: viewState.body === GstPhoneBooksMatchScreenState.Refused
            sentence: viewState.refusal
            needsLedgerAnswers: viewState.needsLedgerAnswers
            onRetried: viewState.reload()
            answerLedgersActive: true
            onAnswerLedgersTapped: viewState.answerLedgers()
        }
        BvpPhoneNotDownloaded {
            anchors.fill: parent
            visible: viewState.body === GstPhoneBooksMatchScreenState.NotDownloaded
            fy: viewState.fy
            range: viewState.rangeLabel
            openable: viewState.yearOpenable
            onYearTapped: viewState.pickYear()
            downloadActive: true
            onDownloadTapped: viewState.downloadThisYear()
        }
        BoundLoader {
            anchors.fill: parent
            active: viewState.body === GstPhoneBooksMatchScreenState.Blocked
                    || (viewState.body === GstPhoneBooksMatchScreenState.Loaded
                        && screen.page !== GstPhoneBooksMatchScreenState.Group)
            sourceComponent: pageColumn
        }
        BoundLoader {
            anchors.fill: parent
            active: viewState.body === GstPhoneBooksMatchScreenState.Loaded
                    && screen.page === GstPhoneBooksMatchScreenState.Group
            sourceComponent: groupList
        }
    }

    Component {
        id: header
        Column {
            spacing: 8
            VText {
                text: viewState.companyName
                width: parent.width
                wrapMode: Text.Wrap
                font.pixelSize: 14 * screen.s
                color: AppColors.textSecondary
            }
            BvpPhoneYearChip {
                objectName: "bvp-phone-year"
                fy: viewState.fy
                range: viewState.rangeLabel
                openable: viewState.yearOpenable
                onTapped: viewState.pickYear()
            }
        }
    }

    // The first page, the statement page and the blocked card.
    Component {
        id: pageColumn
        Flickable {
            id: flick
            objectName: screen.page === GstPhoneBooksMatchScreenState.Statement ? "bvp-statement" : "bvp-first"
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.DragAndOvershootBounds
            onDragEnded: if (contentY < -80) viewState.reload()
            Column {
                id: column
                x: 16
                y: 12
                width: flick.width - 32
                spacing: 12
                BoundLoader { width: parent.width; sourceComponent: header }
                VText {
                    visible: screen.page === GstPhoneBooksMatchScreenState.Statement
                             && viewState.body === GstPhoneBooksMatchScreenState.Loaded
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.portalLine + "   ·   Tax read from " + viewState.taxBasisLabel
                    font.pixelSize: 12.5 * screen.s
                    color: AppColors.textSecondary
                }
                BvpPhoneCard {
                    objectName: "bvp-phone-blocked"
                    visible: viewState.body === GstPhoneBooksMatchScreenState.Blocked
                    tone: BvpPhoneTones.Danger
                    title: "Not shown"
                    body: viewState.blockedSentence
                }
                // Questions card
                Rectangle {
                    objectName: "bvp-phone-questions"
                    visible: viewState.body === GstPhoneBooksMatchScreenState.Loaded
                             && screen.page === GstPhoneBooksMatchScreenState.First && viewState.questionsShown
                    readonly property int tone: viewState.questionsAllDone ? BvpPhoneTones.Success : BvpPhoneTones.Warning
                    width: parent.width
                    height: Math.max(qcol.implicitHeight, ring.height) + 28
                    radius: 14
                    color: (BvpPhoneTones.revision, BvpPhoneTones.background(tone))
                    Item {
                        id: ring
                        objectName: "bvp-phone-ring"
                        visible: viewState.questionsTotal > 0 && !viewState.questionsAllDone
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: visible ? 44 : 0
                        height: 44
                        readonly property color ink: (BvpPhoneTones.revision, BvpPhoneTones.text(
                            viewState.questionsAnswered >= viewState.questionsTotal ? BvpPhoneTones.Success : BvpPhoneTones.Warning))
                        Canvas {
                            anchors.fill: parent
                            property real share: viewState.questionsTotal > 0 ? viewState.questionsAnswered / viewState.questionsTotal : 0
                            property color ink: ring.ink
                            onShareChanged: requestPaint()
                            onInkChanged: requestPaint()
                            onPaint: {
                                var c = getContext("2d"); c.reset(); c.lineWidth = 4
                                c.strokeStyle = Qt.rgba(ink.r, ink.g, ink.b, 0.25)
                                c.beginPath(); c.arc(22, 22, 19, 0, 2 * Math.PI); c.stroke()
                                c.strokeStyle = ink
                                c.beginPath(); c.arc(22, 22, 19, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * share); c.stroke()
                            }
                        }
                        VText {
                            objectName: "bvp-phone-ring-text"
                            anchors.centerIn: parent
                            text: viewState.questionsAnswered + "/" + viewState.questionsTotal
                            font.pixelSize: 11.5 * screen.s
                            font.weight: Font.Bold
                            color: (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Warning))
                        }
                    }
                    WsIcon {
                        id: qicon
                        visible: !ring.visible
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: viewState.questionsTotal === 0 ? "warning-amber" : "check-circle"
                        size: 24
                        color: (BvpPhoneTones.revision, BvpPhoneTones.text(parent.tone))
                    }
                    Column {
                        id: qcol
                        x: (ring.visible ? ring.width : qicon.width) + 26
                        y: 14
                        width: parent.width - x - 40
                        spacing: 2
                        VText {
                            objectName: "bvp-phone-questions-line"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.questionsMain
                            font.pixelSize: 15 * screen.s
                            font.weight: Font.DemiBold
                            color: viewState.questionsTotal > 0 && viewState.questionsAnswered >= viewState.questionsTotal
                                   ? (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Success)) : AppColors.textPrimary
                        }
                        VText {
                            visible: viewState.questionsTotal > 0 && viewState.questionsIssues > 0
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.questionsFindings
                            font.pixelSize: 13 * screen.s
                            color: AppColors.textSecondary
                        }
                    }
                    WsIcon { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; color: AppColors.textSecondary }
                    VTapArea { radius: 14; onTapped: viewState.openQuestions() }
                }
                // Health card
                Rectangle {
                    objectName: "bvp-phone-health"
                    visible: viewState.body === GstPhoneBooksMatchScreenState.Loaded
                             && screen.page === GstPhoneBooksMatchScreenState.First
                    width: parent.width
                    height: hcol.implicitHeight + 28
                    radius: 14
                    color: AppColors.surface
                    border.color: AppColors.divider
                    Column {
                        id: hcol
                        x: 14; y: 14
                        width: parent.width - 28
                        spacing: 8
                        VText {
                            text: "Credit at risk"
                            font.pixelSize: 13 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.textSecondary
                        }
                        VText {
                            objectName: "bvp-phone-at-risk"
                            width: parent.width
                            elide: Text.ElideRight
                            text: viewState.atRisk
                            font.family: AppTypography.monoFamily
                            font.pixelSize: 30 * screen.s
                            font.weight: Font.Bold
                            color: (BvpPhoneTones.revision, BvpPhoneTones.text(viewState.atRiskDanger ? BvpPhoneTones.Danger : BvpPhoneTones.Success))
                        }
                        VText {
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.atRiskLine
                            font.pixelSize: 13 * screen.s
                            color: AppColors.textSecondary
                        }
                        Row {
                            objectName: "bvp-phone-bar"
                            visible: viewState.barShown
                            width: parent.width
                            height: 8
                            Repeater {
                                model: viewState.groupLines
                                delegate: Rectangle {
                                    id: rowDelegate
                                    // The roles are the row's own: a row being released outlives its model entry.
                                    required property var count
                                    required property var lineKey
                                    required property var share
                                    visible: rowDelegate.count > 0
                                    width: hcol.width * rowDelegate.share
                                    height: 8
                                    radius: 4
                                    color: viewState.groupColor(rowDelegate.lineKey)
                                }
                            }
                        }
                        Item {
                            objectName: "bvp-phone-warnings"
                            visible: viewState.warningRow !== ""
                            width: parent.width
                            height: warnText.implicitHeight + 8
                            VText {
                                id: warnText
                                width: parent.width
                                text: viewState.warningRow
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                font.pixelSize: 12.5 * screen.s
                                color: (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Warning))
                            }
                            VTapArea { onTapped: viewState.openWarnings() }
                        }
                        Repeater {
                            model: viewState.groupLines
                            delegate: Item {
                                id: line
                                // The roles are the row's own: a row being released outlives its model entry.
                                required property var amount
                                required property var amountGrey
                                required property var count
                                required property var explanation
                                required property var lineKey
                                required property var more
                                required property var name
                                required property var provisional
                                objectName: "bvp-phone-group-" + line.lineKey
                                width: hcol.width
                                height: Math.max(left.implicitHeight, right.implicitHeight) + 20
                                Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                                Rectangle {
                                    x: 0; y: 16
                                    width: 10; height: 10; radius: 5
                                    color: viewState.groupColor(line.lineKey)
                                }
                                Column {
                                    id: left
                                    x: 18; y: 10
                                    width: parent.width - right.width - 40
                                    VText {
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: line.name
                                        font.pixelSize: 15 * screen.s
                                        font.weight: Font.DemiBold
                                        color: AppColors.textPrimary
                                    }
                                    VText {
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: line.explanation
                                        font.pixelSize: 12.5 * screen.s
                                        color: AppColors.textSecondary
                                    }
                                }
                                Column {
                                    id: right
                                    anchors.right: chev.left
                                    anchors.rightMargin: 6
                                    y: 10
                                    VText {
                                        objectName: "bvp-phone-group-count"
                                        anchors.right: parent.right
                                        text: line.count + (line.more > 0 ? "  +" + line.more : "")
                                        font.family: AppTypography.monoFamily
                                        font.pixelSize: 17 * screen.s
                                        font.weight: Font.Bold
                                        color: AppColors.textPrimary
                                    }
                                    VText {
                                        visible: line.amount !== ""
                                        anchors.right: parent.right
                                        text: line.amount
                                        font.family: AppTypography.monoFamily
                                        font.pixelSize: 12.5 * screen.s
                                        color: line.amountGrey ? AppColors.textSecondary : viewState.groupColor(line.lineKey)
                                    }
                                    VText {
                                        visible: line.provisional
                                        anchors.right: parent.right
                                        text: "provisional"
                                        font.pixelSize: 11 * screen.s
                                        color: BvpPhoneTones.purpleText
                                    }
                                }
                                WsIcon {
                                    id: chev
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron-right"
                                    size: 18
                                    color: AppColors.textSecondary
                                }
                                VTapArea { onTapped: viewState.openGroup(line.lineKey) }
                            }
                        }
                    }
                }
                // Full statement row
                Rectangle {
                    objectName: "bvp-phone-statement"
                    visible: viewState.body === GstPhoneBooksMatchScreenState.Loaded
                             && screen.page === GstPhoneBooksMatchScreenState.First
                    width: parent.width
                    height: stcol.implicitHeight + 24
                    radius: 14
                    color: AppColors.surface
                    border.color: AppColors.divider
                    Column {
                        id: stcol
                        x: 14; y: 12
                        width: parent.width - 50
                        VText {
                            text: "Full statement"
                            font.pixelSize: 15 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.textPrimary
                        }
                        VText {
                            text: "Every figure, section by section"
                            font.pixelSize: 12.5 * screen.s
                            color: AppColors.textSecondary
                        }
                    }
                    WsIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron-right"
                        size: 18
                        color: AppColors.textSecondary
                    }
                    VTapArea { radius: 14; onTapped: viewState.openStatement() }
                }
                // Statement page
                GstPhoneBvpSummary {
                    visible: viewState.body === GstPhoneBooksMatchScreenState.Loaded
                             && screen.page === GstPhoneBooksMatchScreenState.Statement
                    width: parent.width
                    // The state fills it only while the statement is on show: it is worked out when first shown.
                    sections: viewState.summary
                    shown: screen.page === GstPhoneBooksMatchScreenState.Statement && viewState.summaryShown
                    statusLine: viewState.statusLine
                    onActionTapped: function (action) { viewState.summaryAction(action) }
                }
                VText {
                    objectName: "bvp-phone-footer"
                    visible: text !== "" && viewState.body === GstPhoneBooksMatchScreenState.Loaded
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.footer
                    font.pixelSize: 11.5 * screen.s
                    color: AppColors.textSecondary
                }
            }
        }
    }

    // One group's page: its summary, the list head, the list and the footer.
    Component {
        id: groupList
        ListView {
            id: list
            objectName: "bvp-group-" + viewState.bucketKey
            model: viewState.listItems
            spacing: 8
            leftMargin: 16
            rightMargin: 16
            bottomMargin: 24
            boundsBehavior: Flickable.DragAndOvershootBounds
            onDragEnded: if (contentY < originY - 80) viewState.reload()
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        implicitHeight: listHeadBody.height
                        Column {
                            id: listHeadBody
                            width: list.width - 32
                            spacing: 10
                            topPadding: 12
                            bottomPadding: 6
                            Column {
                                objectName: "bvp-phone-group-summary"
                                width: parent.width
                                spacing: 4
                                Row {
                                    spacing: 8
                                    Rectangle { width: 10; height: 10; radius: 5; color: viewState.groupColor(viewState.bucketKey); anchors.verticalCenter: parent.verticalCenter }
                                    VText { text: viewState.groupExplanation; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                                }
                                VText {
                                    visible: text !== ""
                                    text: viewState.groupLabel
                                    font.pixelSize: 11 * screen.s
                                    font.weight: Font.Bold
                                    font.letterSpacing: 0.3
                                    color: AppColors.textSecondary
                                }
                                Row {
                                    spacing: 8
                                    VText {
                                        objectName: "bvp-phone-group-figure"
                                        text: viewState.groupFigure
                                        font.family: AppTypography.monoFamily
                                        font.pixelSize: 24 * screen.s
                                        font.weight: Font.Bold
                                        color: viewState.groupFigureTone < 0 ? AppColors.textPrimary
                                               : (BvpPhoneTones.revision, BvpPhoneTones.text(viewState.groupFigureTone))
                                    }
                                    VText {
                                        visible: viewState.groupProvisional
                                        anchors.baseline: parent.children[0].baseline
                                        text: "provisional"
                                        font.pixelSize: 11 * screen.s
                                        color: BvpPhoneTones.purpleText
                                    }
                                }
                                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.groupLine; font.pixelSize: 13 * screen.s; color: AppColors.textSecondary }
                                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.groupNote; lineHeight: 1.35; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                            }
                            TextField {
                                id: search
                                objectName: "bvp-phone-search"
                                visible: viewState.searchOpen || viewState.query !== ""
                                width: parent.width
                                placeholderText: "Search party, GSTIN, bill or voucher"
                                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                // The page's body text at the text scale, not the platform's small default.
                                font.family: "Inter"
                                font.pixelSize: 13 * screen.s
                                text: viewState.query
                                onTextEdited: viewState.setQuery(text)
                                Component.onCompleted: if (viewState.searchOpen && viewState.query === "") forceActiveFocus()
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                BvpPhoneFilterChip {
                                    objectName: "bvp-phone-month"
                                    icon: "clock"
                                    label: viewState.monthLabel
                                    active: viewState.monthActive
                                    tapActive: true
                                    onTapped: viewState.pickMonth()
                                }
                                BvpPhoneFilterChip {
                                    objectName: "bvp-phone-view"
                                    icon: "fact-check"
                                    label: viewState.viewLabel
                                    active: viewState.viewActive
                                    tapActive: true
                                    onTapped: viewState.pickView()
                                }
                            }
                            BvpPhoneCard {
                                objectName: "bvp-phone-line-message"
                                visible: viewState.lineMessage !== ""
                                tone: BvpPhoneTones.Danger
                                body: viewState.lineMessage
                            }
                            BvpPhoneEmpty {
                                objectName: "bvp-phone-empty"
                                visible: viewState.emptyShown
                                title: viewState.emptyTitle
                                body: viewState.emptyBody
                                error: viewState.emptyAlarm
                                actionLabel: viewState.emptyAction
                                actionActive: true
                                onActionTapped: viewState.emptyTapped()
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: BoundLoader {
                id: entry
                // The roles are the row's own: a row being released outlives its model entry.
                required property var card
                required property var divider
                required property var dividerText
                required property var folded
                required property var row
                required property var run
                required property var selected
                width: list.width - 32
                sourceComponent: entry.divider ? dividerLine : rowCard
                Component {
                    id: dividerLine
                    Item {
                        objectName: "bvp-phone-run-" + entry.run
                        height: dl.implicitHeight + 16
                        Row {
                            id: dl
                            y: 8
                            width: parent.width
                            spacing: 6
                            WsIcon {
                                name: entry.folded ? "chevron-right" : "chevron-down"
                                size: 16
                                color: AppColors.textSecondary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            VText {
                                width: parent.width - 120
                                wrapMode: Text.Wrap
                                text: entry.dividerText
                                font.pixelSize: 12.5 * screen.s
                                color: AppColors.textSecondary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            BvpPhonePill { label: "NOT COUNTED"; tone: BvpPhoneTones.Neutral; anchors.verticalCenter: parent.verticalCenter }
                        }
                        VTapArea { onTapped: viewState.toggleRun(entry.run) }
                    }
                }
                Component {
                    id: rowCard
                    BvpPhoneRowCard {
                        card: entry.card
                        selected: entry.selected
                        onTapped: viewState.tapRow(entry.row)
                        onLongPressed: viewState.longPressRow(entry.row)
                    }
                }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        implicitHeight: listFootBody.height
                        VText {
                            id: listFootBody
                            objectName: "bvp-phone-footer"
                            width: list.width - 32
                            topPadding: 12
                            wrapMode: Text.Wrap
                            text: viewState.footer
                            font.pixelSize: 11.5 * screen.s
                            color: AppColors.textSecondary
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }

    // The bulk bar while rows are selected.
    Rectangle {
        id: bulk
        objectName: "bvp-phone-bulk"
        visible: screen.selecting
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: bulkCol.implicitHeight + 24
        color: AppColors.surface
        border.color: AppColors.divider
        Column {
            id: bulkCol
            x: 16; y: 12
            width: parent.width - 32
            spacing: 8
            VText {
                objectName: "bvp-phone-bulk-text"
                width: parent.width
                wrapMode: Text.Wrap
                text: viewState.bulkText
                font.pixelSize: 13.5 * screen.s
                color: AppColors.textPrimary
            }
            Flow {
                width: parent.width
                spacing: 8
                VButton {
                    role: VButton.Primary
                    look: OnbLooks.phone
                    objectName: "bvp-phone-bulk-remark"
                    text: "Give a remark"
                    enabled: !viewState.busy && !viewState.readOnly
                    onTapped: viewState.bulkRemark()
                }
                VButton {
                    role: VButton.Primary
                    look: OnbLooks.phone
                    objectName: "bvp-phone-bulk-suggested"
                    visible: viewState.bulkSuggestions > 0
                    text: "Use the app's (" + viewState.bulkSuggestions + ")"
                    enabled: !viewState.busy && !viewState.readOnly
                    onTapped: viewState.bulkSuggested()
                }
                VText {
                    objectName: "bvp-phone-bulk-clear"
                    visible: viewState.bulkCanClear
                    text: "Clear the remarks"
                    enabled: !viewState.busy
                    font.pixelSize: 14 * screen.s
                    font.weight: Font.Bold
                    color: AppColors.infoFg
                    VTapArea { anchors.margins: -8; enabled: !viewState.busy; onTapped: viewState.bulkClear() }
                }
            }
        }
    }
}
