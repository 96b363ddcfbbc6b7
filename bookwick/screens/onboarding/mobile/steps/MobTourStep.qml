pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The welcome tour: pages of a sample card above a title and a short text, swiped or paged with "Next";
// "Get started" and the brand bar's "Skip" lead on to the reasons for joining, "Sign in" to the sign-in step.
// Under a MobWebFrame of the large class it is two panels side by side, paged without animation.
//   flow: the flow's state.
Item {
    id: step
    objectName: "mobTourStep"
    property var flow: null
    property int pendingPage: 0
    readonly property MobWebFrame webFrame: MobUi.webFrameOf(step, step.parent) as MobWebFrame

    MobTourStepState {
        id: viewState
        flow: step.flow
        wide: step.webFrame !== null && step.webFrame.layout === MobWebFrame.Large
    }

    // The tour's pieces read its state through `tour`.
    component BrandBar: Item {
        id: brandBar
        required property MobTourStepState tour
        objectName: "tourBrandBar"
        height: 52
        Item {
            id: monogram
            objectName: "tourMonogram"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            layer.enabled: GraphicsInfo.api === GraphicsInfo.Software
            // A rounded square, its gradient running corner to corner.
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeWidth: -1
                    fillGradient: LinearGradient {
                        x1: 0; y1: 0; x2: 32; y2: 32
                        GradientStop { position: 0; color: AppColors.brandDeep }
                        GradientStop { position: 0.55; color: AppColors.brand }
                        GradientStop { position: 1; color: AppColors.accentBlue }
                    }
                    PathSvg { path: "M9 0 L23 0 Q32 0 32 9 L32 23 Q32 32 23 32 L9 32 Q0 32 0 23 L0 9 Q0 0 9 0 Z" }
                }
            }
            OnbText {
                anchors.centerIn: parent
                text: "V"
                textStyle: AppTypography.text(17, { weight: 800, color: AppColors.tourWhite })
            }
        }
        OnbText {
            x: monogram.x + monogram.width + 10
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, skipLink.x - x - 8)
            text: "Velmora"
            textStyle: AppTypography.text(18, { weight: 800, color: AppColors.tourInk, spacing: -0.3 })
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        OnbLink {
            id: skipLink
            objectName: "tourSkip"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            label: "Skip"
            size: 14
            tapActive: true
            onTapped: brandBar.tour.skip()
        }
    }

    // The title and text of one page.
    component CopyBlock: Column {
        property string title
        property string body
        OnbText {
            objectName: "tourTitle"
            width: parent.width
            text: parent.title
            textStyle: AppTypography.text(30, { weight: 700, color: AppColors.tourInk, height: 1.18, spacing: -0.9 })
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 10 }
        OnbText {
            objectName: "tourBody"
            width: parent.width
            text: parent.body
            textStyle: AppTypography.text(16.5, { color: AppColors.tourSlate, height: 1.5 })
            wrapMode: Text.Wrap
        }
    }
    // The page dots, one per shown page, the current one long and blue.
    component TourDots: Item {
        id: dots
        required property MobTourStepState tour
        height: 6
        Row {
            objectName: "tour-dots"
            anchors.centerIn: parent
            spacing: 6
            Repeater {
                model: dots.tour.visiblePages
                Rectangle {
                    objectName: "tourDot"
                    required property int index
                    readonly property bool active: index === dots.tour.index
                    width: active ? 18 : 6
                    height: 6
                    radius: 3
                    color: active ? AppColors.brand : AppColors.tourDotIdle
                    Behavior on width { NumberAnimation { duration: 250 } }
                    Behavior on color { ColorAnimation { duration: 250 } }
                }
            }
        }
    }
    component TourCta: VButton {
        required property MobTourStepState tour
        objectName: "tour-cta"
        role: VButton.Primary
        look: OnbLooks.phone
        text: tour.ctaLabel
        iconName: "arrow-forward"
        onTapped: tour.next()
    }
    component TourSignInLine: MobLinkLine {
        required property MobTourStepState tour
        objectName: "tourSignInLine"
        lead: "Already have an account?"
        linkText: "Sign in"
        size: 14
        linkActive: true
        onLinkTapped: tour.signIn()
    }

    Component {
        id: phoneTour
        MobStepScaffold {
            footerWatch: pager.currentItem as Flickable
            header: BrandBar { tour: viewState; width: step.width }

            bodyView: ListView {
                id: pager
                objectName: "tourPager"
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                boundsBehavior: Flickable.StopAtBounds
                highlightFollowsCurrentItem: false
                currentIndex: viewState.index
                clip: true
                model: viewState.pages
                readonly property real band: viewState.bandFor(height)

                delegate: Flickable {
                    id: page
                    objectName: "tourPage"
                    required property int index
                    required property string title
                    required property string body
                    required property string card
                    width: pager.width
                    height: pager.height
                    contentWidth: width
                    contentHeight: 20 + pageColumn.height
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Column {
                        id: pageColumn
                        x: 20
                        y: 20
                        width: page.width - 40
                        Item {
                            objectName: "tourCardBand"
                            width: parent.width
                            height: Math.max(pager.band, cardView.height)
                            MobTourCardView {
                                id: cardView
                                anchors.bottom: parent.bottom
                                width: parent.width
                                card: page.card
                            }
                        }
                        Item { width: 1; height: 26 }
                        CopyBlock {
                            width: parent.width
                            title: page.title
                            body: page.body
                        }
                    }
                }
                onMovementEnded: viewState.setIndex(Math.round((contentX - originX) / Math.max(1, width)))
                onWidthChanged: Later.call(() => { if (pager && pageAnimation && !pageAnimation.running) pager.positionViewAtIndex(viewState.index, ListView.Beginning) })

                NumberAnimation {
                    id: pageAnimation
                    target: pager
                    property: "contentX"
                    duration: 320
                    easing.type: Easing.InOutCubic
                    onFinished: viewState.setIndex(step.pendingPage)
                }
            }


            // Built on a page other than the first (back from the two panels): there without animation.
            Component.onCompleted: if (viewState.index !== 0) Later.call(() => { if (pager && pager.width > 0) pager.positionViewAtIndex(viewState.index, ListView.Beginning) })

            Connections {
                target: viewState
                function onAnimateTo(page) {
                    step.pendingPage = page
                    pageAnimation.to = pager.originX + page * pager.width
                    pageAnimation.restart()
                }
            }

            footer: [
                TourDots { tour: viewState },
                Item { height: 16 },
                TourCta { tour: viewState },
                Item { height: 16 },
                TourSignInLine { tour: viewState }
            ]
        }
    }

    Component {
        id: twoPanelTour
        Item {
            objectName: "tourTwoPanel"
            BrandBar { id: bar; tour: viewState; width: step.width }
            Flickable {
                id: scroll
                objectName: "tourTwoPanelScroll"
                anchors.top: bar.bottom
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                x: 22
                width: Math.max(0, parent.width - 44)
                contentWidth: width
                contentHeight: Math.max(height - 24, panels.height)
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: panels
                    objectName: "tourPanels"
                    y: Math.max(0, (scroll.contentHeight - height) / 2)
                    width: scroll.width
                    spacing: 72
                    readonly property var current: viewState.pages.get(viewState.index)
                    MobTourCardView {
                        objectName: "tourWideCard"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, panels.width - 72 - copyColumn.width)
                        card: panels.current ? panels.current.card : ""
                    }
                    Column {
                        id: copyColumn
                        objectName: "tourWideCopy"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 480
                        CopyBlock {
                            width: parent.width
                            title: panels.current ? panels.current.title : ""
                            body: panels.current ? panels.current.body : ""
                        }
                        Item { width: 1; height: 32 }
                        TourDots { tour: viewState; width: parent.width }
                        Item { width: 1; height: 20 }
                        TourCta { tour: viewState; width: parent.width }
                        Item { width: 1; height: 16 }
                        TourSignInLine { tour: viewState; width: parent.width }
                    }
                }
            }
        }
    }

    BoundLoader {
        objectName: "tourLayout"
        anchors.fill: parent
        sourceComponent: viewState.wide ? twoPanelTour : phoneTour
    }

    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)
}
