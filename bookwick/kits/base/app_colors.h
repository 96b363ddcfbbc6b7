#pragma once
// The app's palette for the brightness in use; every view reads its colours here.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppColors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor background READ background NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor text READ text NOTIFY changed)
  Q_PROPERTY(QColor mutedText READ mutedText NOTIFY changed)
  Q_PROPERTY(QColor line READ line NOTIFY changed)
  Q_PROPERTY(QColor brand READ brand CONSTANT)
  Q_PROPERTY(QColor chartSectionTitle READ chartSectionTitle NOTIFY changed)
  Q_PROPERTY(QColor error READ error CONSTANT)
  Q_PROPERTY(QColor success READ success CONSTANT)
  Q_PROPERTY(QColor warning READ warning CONSTANT)
  Q_PROPERTY(QColor info READ info CONSTANT)
  // Named roles of the workspace and sign-in screens.
  Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
  Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
  Q_PROPERTY(QColor textBody READ textBody NOTIFY changed)
  Q_PROPERTY(QColor divider READ divider NOTIFY changed)
  Q_PROPERTY(QColor pillBg READ pillBg NOTIFY changed)
  Q_PROPERTY(QColor chartGrid READ chartGrid NOTIFY changed)
  Q_PROPERTY(QColor successFg READ successFg NOTIFY changed)
  Q_PROPERTY(QColor successBg READ successBg NOTIFY changed)
  Q_PROPERTY(QColor successBgSubtle READ successBgSubtle NOTIFY changed)
  Q_PROPERTY(QColor warningFg READ warningFg NOTIFY changed)
  Q_PROPERTY(QColor warningBg READ warningBg NOTIFY changed)
  Q_PROPERTY(QColor dangerFg READ dangerFg NOTIFY changed)
  Q_PROPERTY(QColor dangerBg READ dangerBg NOTIFY changed)
  Q_PROPERTY(QColor infoFg READ infoFg NOTIFY changed)
  Q_PROPERTY(QColor infoBg READ infoBg NOTIFY changed)
  Q_PROPERTY(QColor iconBgBlue READ iconBgBlue NOTIFY changed)
  Q_PROPERTY(QColor iconBgGreen READ iconBgGreen NOTIFY changed)
  Q_PROPERTY(QColor iconBgAmber READ iconBgAmber NOTIFY changed)
  Q_PROPERTY(QColor iconBgRed READ iconBgRed NOTIFY changed)
  Q_PROPERTY(QColor iconBgPurple READ iconBgPurple NOTIFY changed)
  // Brand blue where it is text or an icon on the page or a surface (the fill stays `brand`).
  Q_PROPERTY(QColor brandInk READ brandInk NOTIFY changed)
  // The warning orange as a faint band behind a notice, and where it is text or an icon on that band.
  Q_PROPERTY(QColor warningTint READ warningTint CONSTANT)
  Q_PROPERTY(QColor warningInk READ warningInk NOTIFY changed)
  // Dialogs and menus: a surface and an edge that stand apart from the page and the cards under them.
  Q_PROPERTY(QColor raisedSurface READ raisedSurface NOTIFY changed)
  Q_PROPERTY(QColor raisedBorder READ raisedBorder NOTIFY changed)
  // The ring around the control that has keyboard focus, and the line just inside it that keeps the ring
  // visible on a filled control of the ring's own hue.
  Q_PROPERTY(QColor focusRing READ focusRing NOTIFY changed)
  Q_PROPERTY(QColor focusRingInner READ focusRingInner NOTIFY changed)
  // Fixed colours: the same in both themes, named for what they mark.
  // A gain, money in, the leading row: bars, marks and fills.
  Q_PROPERTY(QColor positiveGreen READ positiveGreen CONSTANT)
  // A loss, money out, a warning mark.
  Q_PROPERTY(QColor negativeRed READ negativeRed CONSTANT)
  // A figure or stripe in green (sales, what is to be received).
  Q_PROPERTY(QColor positiveInk READ positiveInk CONSTANT)
  // A figure in red (returns, credits).
  Q_PROPERTY(QColor negativeInk READ negativeInk CONSTANT)
  // The sales series, a metric's icon and its selected chip.
  Q_PROPERTY(QColor accentBlue READ accentBlue CONSTANT)
  // The purchase series.
  Q_PROPERTY(QColor purchaseAmber READ purchaseAmber CONSTANT)
  // The money-out series.
  Q_PROPERTY(QColor moneyOutRed READ moneyOutRed CONSTANT)
  // Stock marks and bars on the cards and decks.
  Q_PROPERTY(QColor stockViolet READ stockViolet CONSTANT)
  // Stock bars and their legend on the stock screens.
  Q_PROPERTY(QColor stockPurple READ stockPurple CONSTANT)
  // A step not taken, a period outside the window.
  Q_PROPERTY(QColor quietGrey READ quietGrey CONSTANT)
  // An inactive tab, a row's chevron.
  Q_PROPERTY(QColor iconGrey READ iconGrey CONSTANT)
  // Text on a coloured fill.
  Q_PROPERTY(QColor inkOnFill READ inkOnFill CONSTANT)
  // The shade behind a sheet or a busy page.
  Q_PROPERTY(QColor scrim READ scrim CONSTANT)
  // The shade behind the share sheet.
  Q_PROPERTY(QColor scrimStrong READ scrimStrong CONSTANT)
  // A snackbar's ground.
  Q_PROPERTY(QColor snackbarFill READ snackbarFill CONSTANT)
  // A chart's tip box.
  Q_PROPERTY(QColor chartTipFill READ chartTipFill CONSTANT)
  // A report row's icon tile.
  Q_PROPERTY(QColor reportTile READ reportTile CONSTANT)
  // A chat message as the reminder shows it, and its text.
  Q_PROPERTY(QColor messageBubble READ messageBubble CONSTANT)
  Q_PROPERTY(QColor messageInk READ messageInk CONSTANT)
  // The splash screen's page and title.
  Q_PROPERTY(QColor splashPage READ splashPage CONSTANT)
  Q_PROPERTY(QColor splashTitle READ splashTitle CONSTANT)
  // The shadow over a step's footer.
  Q_PROPERTY(QColor footerShadow READ footerShadow CONSTANT)
  // The shadow under the chosen segment of a switch.
  Q_PROPERTY(QColor segmentShadow READ segmentShadow CONSTANT)
  // The sign-in provider's mark.
  Q_PROPERTY(QColor providerMarkRed READ providerMarkRed CONSTANT)
  Q_PROPERTY(QColor providerMarkYellow READ providerMarkYellow CONSTANT)
  Q_PROPERTY(QColor providerMarkGreen READ providerMarkGreen CONSTANT)
  Q_PROPERTY(QColor providerMarkBlue READ providerMarkBlue CONSTANT)
  // A metric page's links and chart title, and the tint of its Change button.
  Q_PROPERTY(QColor metricLinkInk READ metricLinkInk CONSTANT)
  Q_PROPERTY(QColor metricChipFill READ metricChipFill CONSTANT)
  // The share sheet's badges: PDF in red, Excel in green.
  Q_PROPERTY(QColor pdfBadgeInk READ pdfBadgeInk CONSTANT)
  Q_PROPERTY(QColor pdfBadgeFill READ pdfBadgeFill CONSTANT)
  Q_PROPERTY(QColor excelGreen READ excelGreen CONSTANT)
  Q_PROPERTY(QColor excelBadgeFill READ excelBadgeFill CONSTANT)
  // The printed page as the PDF preview draws it, whatever the theme.
  Q_PROPERTY(QColor printPaper READ printPaper CONSTANT)
  Q_PROPERTY(QColor printEdge READ printEdge CONSTANT)
  Q_PROPERTY(QColor printInk READ printInk CONSTANT)
  Q_PROPERTY(QColor printSupport READ printSupport CONSTANT)
  Q_PROPERTY(QColor printRule READ printRule CONSTANT)
  // A chosen period on the stock summary.
  Q_PROPERTY(QColor stockChosenFill READ stockChosenFill CONSTANT)
  // Themed colours of single screens (dark, light).
  // A rise or a fall as a badge's text.
  Q_PROPERTY(QColor badgeGainInk READ badgeGainInk NOTIFY changed)
  Q_PROPERTY(QColor badgeLossInk READ badgeLossInk NOTIFY changed)
  // The Excel page's outlined button.
  Q_PROPERTY(QColor excelGreenInk READ excelGreenInk NOTIFY changed)
  // The home search layer's ground.
  Q_PROPERTY(QColor searchGround READ searchGround NOTIFY changed)
  // The stock summary's links and back arrow, its header band and its year headings.
  Q_PROPERTY(QColor stockLinkInk READ stockLinkInk NOTIFY changed)
  Q_PROPERTY(QColor stockBandFill READ stockBandFill NOTIFY changed)
  Q_PROPERTY(QColor stockSectionInk READ stockSectionInk NOTIFY changed)
 public:
  explicit AppColors(QObject* parent = nullptr);

  static QColor background();
  static QColor surface();
  static QColor text();       // primary text
  static QColor mutedText();  // secondary text
  static QColor line();
  // The same colours for a named theme: a page that keeps one look whatever the theme reads these.
  Q_INVOKABLE static QColor backgroundFor(bool dark);
  Q_INVOKABLE static QColor surfaceFor(bool dark);
  Q_INVOKABLE static QColor lineFor(bool dark);
  static QColor brandInk();
  Q_INVOKABLE static QColor brandInkFor(bool dark);
  static QColor warningTint();
  static QColor warningInk();
  static QColor warningInkFor(bool dark);
  static QColor raisedSurface();
  static QColor raisedSurfaceFor(bool dark);
  static QColor raisedBorder();
  static QColor raisedBorderFor(bool dark);
  static QColor focusRing();
  static QColor focusRingFor(bool dark);
  static QColor focusRingInner();
  static QColor focusRingInnerFor(bool dark);
  static QColor brand() { return QColor(0x1A, 0x6F, 0xD8); }
  static QColor chartSectionTitle();
  // Notice backgrounds.
  static QColor error() { return QColor(0xD3, 0x2F, 0x2F); }
  static QColor success() { return QColor(0x2E, 0x7D, 0x32); }
  static QColor warning() { return QColor(0xEF, 0x6C, 0x00); }
  static QColor info() { return QColor(0x15, 0x65, 0xC0); }

  // Named roles: each answers by the recorded brightness; the For form names the theme.
  static QColor textPrimary();
  Q_INVOKABLE static QColor textPrimaryFor(bool dark);
  static QColor textSecondary();
  Q_INVOKABLE static QColor textSecondaryFor(bool dark);
  static QColor textBody();
  static QColor textBodyFor(bool dark);
  static QColor divider();
  static QColor dividerFor(bool dark);
  static QColor pillBg();
  static QColor pillBgFor(bool dark);
  static QColor chartGrid();
  static QColor chartGridFor(bool dark);
  static QColor successFg();
  static QColor successFgFor(bool dark);
  static QColor successBg();
  static QColor successBgFor(bool dark);
  static QColor successBgSubtle();
  static QColor successBgSubtleFor(bool dark);
  static QColor warningFg();
  static QColor warningFgFor(bool dark);
  static QColor warningBg();
  static QColor warningBgFor(bool dark);
  static QColor dangerFg();
  static QColor dangerFgFor(bool dark);
  static QColor dangerBg();
  static QColor dangerBgFor(bool dark);
  static QColor infoFg();
  static QColor infoFgFor(bool dark);
  static QColor infoBg();
  static QColor infoBgFor(bool dark);
  static QColor iconBgBlue();
  static QColor iconBgBlueFor(bool dark);
  static QColor iconBgGreen();
  static QColor iconBgGreenFor(bool dark);
  static QColor iconBgAmber();
  static QColor iconBgAmberFor(bool dark);
  static QColor iconBgRed();
  static QColor iconBgRedFor(bool dark);
  static QColor iconBgPurple();
  static QColor iconBgPurpleFor(bool dark);

  // Fixed colours: the same in both themes, named for what they mark.
  static QColor positiveGreen() { return QColor::fromRgba(0xFF16A34Au); }
  static QColor negativeRed() { return QColor::fromRgba(0xFFEF4444u); }
  static QColor positiveInk() { return QColor::fromRgba(0xFF15803Du); }
  static QColor negativeInk() { return QColor::fromRgba(0xFFB42318u); }
  static QColor accentBlue() { return QColor::fromRgba(0xFF2D8BE0u); }
  static QColor purchaseAmber() { return QColor::fromRgba(0xFFF59E0Bu); }
  static QColor moneyOutRed() { return QColor::fromRgba(0xFFE4685Fu); }
  static QColor stockViolet() { return QColor::fromRgba(0xFF8B5CF6u); }
  static QColor stockPurple() { return QColor::fromRgba(0xFF73469Du); }
  static QColor quietGrey() { return QColor::fromRgba(0xFF9CA3AFu); }
  static QColor iconGrey() { return QColor::fromRgba(0xFF6B7280u); }
  static QColor inkOnFill() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor scrim() { return QColor::fromRgba(0x66000000u); }
  static QColor scrimStrong() { return QColor::fromRgba(0x80000000u); }
  static QColor snackbarFill() { return QColor::fromRgba(0xFF323232u); }
  static QColor chartTipFill() { return QColor::fromRgba(0xFF1A1A2Eu); }
  static QColor reportTile() { return QColor::fromRgba(0xFFEBF5FFu); }
  static QColor messageBubble() { return QColor::fromRgba(0xFFDCF8C6u); }
  static QColor messageInk() { return QColor::fromRgba(0xFF111B21u); }
  static QColor splashPage() { return QColor::fromRgba(0xFFF4F6FBu); }
  static QColor splashTitle() { return QColor::fromRgba(0xFF1A2340u); }
  static QColor footerShadow() { return QColor::fromRgba(0x141A1A2Eu); }
  static QColor segmentShadow() { return QColor::fromRgba(0x1A000000u); }
  static QColor providerMarkRed() { return QColor::fromRgba(0xFFEA4335u); }
  static QColor providerMarkYellow() { return QColor::fromRgba(0xFFFBBC05u); }
  static QColor providerMarkGreen() { return QColor::fromRgba(0xFF34A853u); }
  static QColor providerMarkBlue() { return QColor::fromRgba(0xFF4285F4u); }
  static QColor metricLinkInk() { return QColor::fromRgba(0xFF1F6FB8u); }
  static QColor metricChipFill() { return QColor::fromRgba(0xFFE3F0FCu); }
  static QColor pdfBadgeInk() { return QColor::fromRgba(0xFFB91C1Cu); }
  static QColor pdfBadgeFill() { return QColor::fromRgba(0xFFFEE2E2u); }
  static QColor excelGreen() { return QColor::fromRgba(0xFF15803Du); }
  static QColor excelBadgeFill() { return QColor::fromRgba(0xFFDCFCE7u); }
  static QColor printPaper() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor printEdge() { return QColor::fromRgba(0xFFD4D4D8u); }
  static QColor printInk() { return QColor::fromRgba(0xFF111827u); }
  static QColor printSupport() { return QColor::fromRgba(0xFF374151u); }
  static QColor printRule() { return QColor::fromRgba(0xFF969696u); }
  static QColor stockChosenFill() { return QColor::fromRgba(0xFF1976D2u); }
  // Themed colours of single screens (dark, light).
  static QColor badgeGainInk();
  Q_INVOKABLE static QColor badgeGainInkFor(bool dark);
  static QColor badgeLossInk();
  Q_INVOKABLE static QColor badgeLossInkFor(bool dark);
  static QColor excelGreenInk();
  Q_INVOKABLE static QColor excelGreenInkFor(bool dark);
  static QColor searchGround();
  Q_INVOKABLE static QColor searchGroundFor(bool dark);
  static QColor stockLinkInk();
  Q_INVOKABLE static QColor stockLinkInkFor(bool dark);
  static QColor stockBandFill();
  Q_INVOKABLE static QColor stockBandFillFor(bool dark);
  static QColor stockSectionInk();
  Q_INVOKABLE static QColor stockSectionInkFor(bool dark);

  // Contrast of two opaque colours as the accessibility guidelines measure it: 1 (same) to 21.
  static double contrast(const QColor& a, const QColor& b);
  // `tone` where it is text or an icon on `ground`: the tone itself when it reads at `needed`:1 there,
  // else the nearest shade of its hue (darker on a light ground, lighter on a dark one) that does.
  Q_INVOKABLE static QColor inkOn(const QColor& tone, const QColor& ground, double needed = 4.5);


  // ---- The report palette: report screens, cards and decks. ----
  // Themed roles of the report views.
  Q_PROPERTY(QColor body READ body NOTIFY changed)
  Q_PROPERTY(QColor selectedFill READ selectedFill NOTIFY changed)
  Q_PROPERTY(QColor selectedInk READ selectedInk NOTIFY changed)
  Q_PROPERTY(QColor warnInk READ warnInk NOTIFY changed)
  Q_PROPERTY(QColor warnTint READ warnTint NOTIFY changed)
  Q_PROPERTY(QColor dangerInk READ dangerInk NOTIFY changed)
  Q_PROPERTY(QColor dangerTint READ dangerTint NOTIFY changed)
  Q_PROPERTY(QColor page READ page NOTIFY changed)
  Q_PROPERTY(QColor card READ card NOTIFY changed)
  Q_PROPERTY(QColor fill READ fill NOTIFY changed)
  Q_PROPERTY(QColor border READ border NOTIFY changed)
  Q_PROPERTY(QColor track READ track NOTIFY changed)
  Q_PROPERTY(QColor dangerFill READ dangerFill NOTIFY changed)
  Q_PROPERTY(QColor ink READ ink NOTIFY changed)
  Q_PROPERTY(QColor muted READ muted NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  Q_PROPERTY(QColor errorInk READ errorInk NOTIFY changed)
  Q_PROPERTY(QColor reportSupport READ reportSupport NOTIFY changed)
  // Report screens drawn light whatever the theme: page, text, card, edges and fills, a notice and a toast.
  Q_PROPERTY(QColor lightDashPage READ lightDashPage CONSTANT)
  Q_PROPERTY(QColor lightPage READ lightPage CONSTANT)
  Q_PROPERTY(QColor lightInk READ lightInk CONSTANT)
  Q_PROPERTY(QColor lightSupport READ lightSupport CONSTANT)
  Q_PROPERTY(QColor lightCard READ lightCard CONSTANT)
  Q_PROPERTY(QColor lightBorder READ lightBorder CONSTANT)
  Q_PROPERTY(QColor lightFill READ lightFill CONSTANT)
  Q_PROPERTY(QColor lightNoticeBand READ lightNoticeBand CONSTANT)
  Q_PROPERTY(QColor lightToast READ lightToast CONSTANT)
  // Fixed colours of report screens and decks.
  // A change for the better and for the worse: its chip's fill and its text.
  Q_PROPERTY(QColor gainFill READ gainFill CONSTANT)
  Q_PROPERTY(QColor lossFill READ lossFill CONSTANT)
  Q_PROPERTY(QColor gainInk READ gainInk CONSTANT)
  Q_PROPERTY(QColor lossInk READ lossInk CONSTANT)
  // Spending up on the burn deck.
  Q_PROPERTY(QColor burnRiseInk READ burnRiseInk CONSTANT)
  // Work under way: a pill's text and tint.
  Q_PROPERTY(QColor progressInk READ progressInk CONSTANT)
  Q_PROPERTY(QColor progressTint READ progressTint CONSTANT)
  // The burn heat scale, least to most.
  Q_PROPERTY(QColor heatLow READ heatLow CONSTANT)
  Q_PROPERTY(QColor heatMid READ heatMid CONSTANT)
  Q_PROPERTY(QColor heatHigh READ heatHigh CONSTANT)
  Q_PROPERTY(QColor heatTop READ heatTop CONSTANT)
  // The previous period's line in a legend.
  Q_PROPERTY(QColor previousGrey READ previousGrey CONSTANT)
  // Overdue and the oldest age band; not yet due.
  Q_PROPERTY(QColor overdueRed READ overdueRed CONSTANT)
  Q_PROPERTY(QColor notDueGrey READ notDueGrey CONSTANT)
  // A green bar that is not the current one, the later age bands.
  Q_PROPERTY(QColor greenBarQuiet READ greenBarQuiet CONSTANT)
  Q_PROPERTY(QColor ageingRestFill READ ageingRestFill CONSTANT)
  // The leading customer's card edge.
  Q_PROPERTY(QColor leadCardBorder READ leadCardBorder CONSTANT)
  // A count on a selected pill.
  Q_PROPERTY(QColor selectedCountInk READ selectedCountInk CONSTANT)
  // The shade over a credit balance's bar.
  Q_PROPERTY(QColor creditShade READ creditShade CONSTANT)
  // The shadow under a stock card.
  Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)
  // Cover on the low stock page and its pale legend.
  Q_PROPERTY(QColor stockCoverInk READ stockCoverInk CONSTANT)
  Q_PROPERTY(QColor stockPurplePale READ stockPurplePale CONSTANT)
  // The faint tiles behind a stock dashboard door, by tone.
  Q_PROPERTY(QColor toneTintStock READ toneTintStock CONSTANT)
  Q_PROPERTY(QColor toneTintRed READ toneTintRed CONSTANT)
  Q_PROPERTY(QColor toneTintGreen READ toneTintGreen CONSTANT)
  Q_PROPERTY(QColor toneTintAmber READ toneTintAmber CONSTANT)
  // Themed colours of single report views.
  // The leading row's fill, a plain row's fill.
  Q_PROPERTY(QColor leadRowFill READ leadRowFill NOTIFY changed)
  Q_PROPERTY(QColor rowFill READ rowFill NOTIFY changed)
  // An amber note's ground.
  Q_PROPERTY(QColor amberNoteFill READ amberNoteFill NOTIFY changed)
  // A stock tile in danger: its edge and its wash.
  Q_PROPERTY(QColor dangerEdge READ dangerEdge NOTIFY changed)
  Q_PROPERTY(QColor dangerWash READ dangerWash NOTIFY changed)
  // A late chase.
  Q_PROPERTY(QColor lateInk READ lateInk NOTIFY changed)

 public:
  static QColor body();
  static QColor selectedFill();
  static QColor selectedInk();
  static QColor warnInk();
  static QColor warnTint();
  static QColor dangerInk();
  static QColor dangerTint();
  static QColor page();
  static QColor card();
  static QColor fill();
  static QColor border();
  static QColor track();
  static QColor dangerFill();
  static QColor ink();
  static QColor muted();
  static QColor accent();
  static QColor errorInk();
  static QColor reportSupport();
  static QColor lightDashPage() { return QColor::fromRgba(0xFFF6F7F9u); }
  static QColor lightPage() { return QColor::fromRgba(0xFFF7F8FAu); }
  static QColor lightInk() { return QColor::fromRgba(0xFF111827u); }
  static QColor lightSupport() { return QColor::fromRgba(0xFF4B5563u); }
  static QColor lightCard() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor lightBorder() { return QColor::fromRgba(0xFFE5E7EBu); }
  static QColor lightFill() { return QColor::fromRgba(0xFFF3F4F6u); }
  static QColor lightNoticeBand() { return QColor::fromRgba(0xFFFEF3C7u); }
  static QColor lightToast() { return QColor::fromRgba(0xFF1F2937u); }
  static QColor gainFill() { return QColor::fromRgba(0xFFDCFCE7u); }
  static QColor lossFill() { return QColor::fromRgba(0xFFFEE2E2u); }
  static QColor gainInk() { return QColor::fromRgba(0xFF166534u); }
  static QColor lossInk() { return QColor::fromRgba(0xFF991B1Bu); }
  static QColor burnRiseInk() { return QColor::fromRgba(0xFFB91C1Cu); }
  static QColor progressInk() { return QColor::fromRgba(0xFFB26A00u); }
  static QColor progressTint() { return QColor::fromRgba(0xFFFFF4E0u); }
  static QColor heatLow() { return QColor::fromRgba(0xFFFEE2E2u); }
  static QColor heatMid() { return QColor::fromRgba(0xFFFCA5A5u); }
  static QColor heatHigh() { return QColor::fromRgba(0xFFF87171u); }
  static QColor heatTop() { return QColor::fromRgba(0xFFDC2626u); }
  static QColor previousGrey() { return QColor::fromRgba(0xFF9AA3AFu); }
  static QColor overdueRed() { return QColor::fromRgba(0xFF991B1Bu); }
  static QColor notDueGrey() { return QColor::fromRgba(0xFFAEB2B9u); }
  static QColor greenBarQuiet() { return QColor::fromRgba(0xFF86EFACu); }
  static QColor ageingRestFill() { return QColor::fromRgba(0xFFB9E4C9u); }
  static QColor leadCardBorder() { return QColor::fromRgba(0xFFA6E2BCu); }
  static QColor selectedCountInk() { return QColor::fromRgba(0xFFDCE8FBu); }
  static QColor creditShade() { return QColor::fromRgba(0x804B5563u); }
  static QColor cardShadow() { return QColor::fromRgba(0x0A000000u); }
  static QColor stockCoverInk() { return QColor::fromRgba(0xFF6E4794u); }
  static QColor stockPurplePale() { return QColor::fromRgba(0xFFC9B4DFu); }
  static QColor toneTintStock() { return QColor::fromRgba(0x2973469Du); }
  static QColor toneTintRed() { return QColor::fromRgba(0x29EF4444u); }
  static QColor toneTintGreen() { return QColor::fromRgba(0x2916A34Au); }
  static QColor toneTintAmber() { return QColor::fromRgba(0x29F59E0Bu); }
  static QColor leadRowFill();
  static QColor rowFill();
  static QColor amberNoteFill();
  static QColor dangerEdge();
  static QColor dangerWash();
  static QColor lateInk();

  // Colours of the figure families (OnbKit.Family); the same in both themes but for a change's colour.
  Q_INVOKABLE static QColor base(int family);
  Q_INVOKABLE static QColor shade(int family, int index, int count);
  Q_INVOKABLE static QColor deltaColor(int family, double change);
  // ---- End of the report palette. ----
  // ---- Area palettes: the colours of single areas that the app's own roles do not hold, under the area's
  // prefix. ----
  // The brand blue's deep shade, where a brand gradient starts (the welcome tiles, the workspace header).
  Q_PROPERTY(QColor brandDeep READ brandDeep CONSTANT)
  // GST: one blue accent for every action whatever the app's own accent; its muted grey; the meanings its
  // sheets and dialogs give a colour; text on a filled waiting mark; the shade over the page under a drawer.
  Q_PROPERTY(QColor gstAccent READ gstAccent CONSTANT)
  Q_PROPERTY(QColor gstMutedText READ gstMutedText NOTIFY changed)
  Q_PROPERTY(QColor gstFailure READ gstFailure CONSTANT)
  Q_PROPERTY(QColor gstProgress READ gstProgress CONSTANT)
  Q_PROPERTY(QColor gstWaiting READ gstWaiting CONSTANT)
  Q_PROPERTY(QColor gstChosen READ gstChosen CONSTANT)
  Q_PROPERTY(QColor gstWaitingInk READ gstWaitingInk CONSTANT)
  Q_PROPERTY(QColor gstDrawerShade READ gstDrawerShade CONSTANT)
  // Phone set-up steps, the same in both themes: the tile gradient and its glow, the hand-over cards' green,
  // amber and blue edges and tints, the grey link card and uploader tile, and the sign-in step's red.
  Q_PROPERTY(QColor phoneStepTileGlow READ phoneStepTileGlow CONSTANT)
  Q_PROPERTY(QColor phoneStepGreenTint READ phoneStepGreenTint CONSTANT)
  Q_PROPERTY(QColor phoneStepGreenInk READ phoneStepGreenInk CONSTANT)
  Q_PROPERTY(QColor phoneStepAmberTint READ phoneStepAmberTint CONSTANT)
  Q_PROPERTY(QColor phoneStepAmberEdge READ phoneStepAmberEdge CONSTANT)
  Q_PROPERTY(QColor phoneStepAmberInk READ phoneStepAmberInk CONSTANT)
  Q_PROPERTY(QColor phoneStepBlueEdge READ phoneStepBlueEdge CONSTANT)
  Q_PROPERTY(QColor phoneStepGreyCard READ phoneStepGreyCard CONSTANT)
  Q_PROPERTY(QColor phoneStepGreyTile READ phoneStepGreyTile CONSTANT)
  Q_PROPERTY(QColor phoneStepDarkRed READ phoneStepDarkRed CONSTANT)
  // The statement sheet: its blue (infoFg) at a quarter over the total line, and its c/d tag's grey.
  Q_PROPERTY(QColor statementBlueRule READ statementBlueRule NOTIFY changed)
  Q_PROPERTY(QColor statementTagInk READ statementTagInk NOTIFY changed)
  // The phone welcome tour's sample cards, the same in both themes (its blues, greens and reds that are the
  // app's fixed ones are read there: brand, accentBlue, positiveGreen, positiveInk, negativeRed).
  Q_PROPERTY(QColor tourBrandTint READ tourBrandTint CONSTANT)
  Q_PROPERTY(QColor tourInk READ tourInk CONSTANT)
  Q_PROPERTY(QColor tourSlate READ tourSlate CONSTANT)
  Q_PROPERTY(QColor tourGrey READ tourGrey CONSTANT)
  Q_PROPERTY(QColor tourPanel READ tourPanel CONSTANT)
  Q_PROPERTY(QColor tourGreenTint READ tourGreenTint CONSTANT)
  Q_PROPERTY(QColor tourAmber READ tourAmber CONSTANT)
  Q_PROPERTY(QColor tourAmberTint READ tourAmberTint CONSTANT)
  Q_PROPERTY(QColor tourDarkAmber READ tourDarkAmber CONSTANT)
  Q_PROPERTY(QColor tourDarkAmberTint READ tourDarkAmberTint CONSTANT)
  Q_PROPERTY(QColor tourViolet READ tourViolet CONSTANT)
  Q_PROPERTY(QColor tourVioletTint READ tourVioletTint CONSTANT)
  Q_PROPERTY(QColor tourRedTint READ tourRedTint CONSTANT)
  Q_PROPERTY(QColor tourBarTrack READ tourBarTrack CONSTANT)
  Q_PROPERTY(QColor tourWhite READ tourWhite CONSTANT)
  Q_PROPERTY(QColor tourShadow READ tourShadow CONSTANT)
  Q_PROPERTY(QColor tourDotIdle READ tourDotIdle CONSTANT)
  Q_PROPERTY(QColor tourBorder READ tourBorder CONSTANT)
  // The voucher prompt, light whatever the theme: its ink and body text (the report palette's light ones) and
  // error text; the Tally preview's paper, rules, teal and yellow bands, grey text, the edge of the panel in
  // view and a kept panel's ground; the status chip (a draft in amber) and the jump chips; the batch editor's
  // paper, rules and the teal of focus and actions.
  Q_PROPERTY(QColor promptInk READ promptInk CONSTANT)
  Q_PROPERTY(QColor promptBodyInk READ promptBodyInk CONSTANT)
  Q_PROPERTY(QColor promptErrorInk READ promptErrorInk CONSTANT)
  Q_PROPERTY(QColor promptTallyPaper READ promptTallyPaper CONSTANT)
  Q_PROPERTY(QColor promptTallyRule READ promptTallyRule CONSTANT)
  Q_PROPERTY(QColor promptTallyTeal READ promptTallyTeal CONSTANT)
  Q_PROPERTY(QColor promptTallyBand READ promptTallyBand CONSTANT)
  Q_PROPERTY(QColor promptSupportInk READ promptSupportInk CONSTANT)
  Q_PROPERTY(QColor promptPanelEdge READ promptPanelEdge CONSTANT)
  Q_PROPERTY(QColor promptKeptPanel READ promptKeptPanel CONSTANT)
  Q_PROPERTY(QColor promptDraftChipFill READ promptDraftChipFill CONSTANT)
  Q_PROPERTY(QColor promptDraftChipInk READ promptDraftChipInk CONSTANT)
  Q_PROPERTY(QColor promptChipFill READ promptChipFill CONSTANT)
  Q_PROPERTY(QColor promptChipInk READ promptChipInk CONSTANT)
  Q_PROPERTY(QColor promptChipSelectedFill READ promptChipSelectedFill CONSTANT)
  Q_PROPERTY(QColor promptBatchPaper READ promptBatchPaper CONSTANT)
  Q_PROPERTY(QColor promptBatchRule READ promptBatchRule CONSTANT)
  Q_PROPERTY(QColor promptBatchAccent READ promptBatchAccent CONSTANT)
  // The support views: the chat's green, the send button's deeper green and the filled buttons' blue (both
  // deep enough for white text); the chat's own colours (the outgoing bubble on its wallpaper) and the
  // views' tiles, ticks and inks, light and dark.
  Q_PROPERTY(QColor supportChatGreen READ supportChatGreen CONSTANT)
  Q_PROPERTY(QColor supportSendGreen READ supportSendGreen CONSTANT)
  Q_PROPERTY(QColor supportButtonBlue READ supportButtonBlue CONSTANT)
  Q_PROPERTY(QColor supportBubble READ supportBubble NOTIFY changed)
  Q_PROPERTY(QColor supportBubbleInk READ supportBubbleInk NOTIFY changed)
  Q_PROPERTY(QColor supportWallpaper READ supportWallpaper NOTIFY changed)
  Q_PROPERTY(QColor supportPlaceholderBubble READ supportPlaceholderBubble NOTIFY changed)
  Q_PROPERTY(QColor supportPlaceholderInk READ supportPlaceholderInk NOTIFY changed)
  Q_PROPERTY(QColor supportTickedOutline READ supportTickedOutline NOTIFY changed)
  Q_PROPERTY(QColor supportTickedFill READ supportTickedFill NOTIFY changed)
  Q_PROPERTY(QColor supportTileFill READ supportTileFill NOTIFY changed)
  Q_PROPERTY(QColor supportErrorInk READ supportErrorInk NOTIFY changed)
  Q_PROPERTY(QColor supportSuccessInk READ supportSuccessInk NOTIFY changed)
  Q_PROPERTY(QColor supportBlueInk READ supportBlueInk NOTIFY changed)
  Q_PROPERTY(QColor supportBlueTile READ supportBlueTile NOTIFY changed)
  // The older analysis screens (their sides' red and green are badgeLossInk and badgeGainInk): the ledger
  // detail's red and green, the warning banner, the group detail's company band, the profit and loss result's
  // tints, and the balance sheet's first row (brown on pale amber).
  Q_PROPERTY(QColor analysisLedgerRed READ analysisLedgerRed NOTIFY changed)
  Q_PROPERTY(QColor analysisLedgerGreen READ analysisLedgerGreen NOTIFY changed)
  Q_PROPERTY(QColor analysisBannerFill READ analysisBannerFill NOTIFY changed)
  Q_PROPERTY(QColor analysisBannerInk READ analysisBannerInk NOTIFY changed)
  Q_PROPERTY(QColor analysisCompanyBand READ analysisCompanyBand NOTIFY changed)
  Q_PROPERTY(QColor analysisCompanyInk READ analysisCompanyInk NOTIFY changed)
  Q_PROPERTY(QColor analysisProfitTint READ analysisProfitTint NOTIFY changed)
  Q_PROPERTY(QColor analysisLossTint READ analysisLossTint NOTIFY changed)
  Q_PROPERTY(QColor analysisFirstInk READ analysisFirstInk NOTIFY changed)
  Q_PROPERTY(QColor analysisFirstBand READ analysisFirstBand NOTIFY changed)
  // The ledger drilldown's roles, light and dark, so every view of one dialog agrees: the dialog's ground,
  // its soft bands and pills, edges, four text greys, accent and the barrier behind it; then its shadow, error
  // icon and disabled arrows, the same in both themes.
  Q_PROPERTY(QColor drilldownModal READ drilldownModal NOTIFY changed)
  Q_PROPERTY(QColor drilldownSoft READ drilldownSoft NOTIFY changed)
  Q_PROPERTY(QColor drilldownPill READ drilldownPill NOTIFY changed)
  Q_PROPERTY(QColor drilldownBorder READ drilldownBorder NOTIFY changed)
  Q_PROPERTY(QColor drilldownBorderSoft READ drilldownBorderSoft NOTIFY changed)
  Q_PROPERTY(QColor drilldownTextPrimary READ drilldownTextPrimary NOTIFY changed)
  Q_PROPERTY(QColor drilldownTextSecondary READ drilldownTextSecondary NOTIFY changed)
  Q_PROPERTY(QColor drilldownTextTertiary READ drilldownTextTertiary NOTIFY changed)
  Q_PROPERTY(QColor drilldownTextMuted READ drilldownTextMuted NOTIFY changed)
  Q_PROPERTY(QColor drilldownAccent READ drilldownAccent NOTIFY changed)
  Q_PROPERTY(QColor drilldownBarrier READ drilldownBarrier NOTIFY changed)
  Q_PROPERTY(QColor drilldownShadow READ drilldownShadow CONSTANT)
  Q_PROPERTY(QColor drilldownErrorIcon READ drilldownErrorIcon CONSTANT)
  Q_PROPERTY(QColor drilldownNavDisabled READ drilldownNavDisabled CONSTANT)
  // The voucher card and its frame, the same under either theme: the card's ink, greys, hairlines and paper
  // (and the paper gone clear, where a fade starts); the frame's chips, the barrier behind the card and the
  // ground of a notice. Text on a notice of its own colour (the saved file's green) takes voucherInk: white on
  // that green reads at 3.3:1, the ink at 5.5:1.
  Q_PROPERTY(QColor voucherInk READ voucherInk CONSTANT)
  Q_PROPERTY(QColor voucherMuted READ voucherMuted CONSTANT)
  Q_PROPERTY(QColor voucherHairline READ voucherHairline CONSTANT)
  Q_PROPERTY(QColor voucherSecondaryInk READ voucherSecondaryInk CONSTANT)
  Q_PROPERTY(QColor voucherPaper READ voucherPaper CONSTANT)
  Q_PROPERTY(QColor voucherPaperClear READ voucherPaperClear CONSTANT)
  Q_PROPERTY(QColor voucherChipFill READ voucherChipFill CONSTANT)
  Q_PROPERTY(QColor voucherBarrier READ voucherBarrier CONSTANT)
  Q_PROPERTY(QColor voucherNoticeFill READ voucherNoticeFill CONSTANT)
  // The sample company's amber: the DEMO chip and the strip over a sample's pages.
  Q_PROPERTY(QColor demoAmber READ demoAmber CONSTANT)

 public:
  // `color` at `opacity` (0..1) of its own alpha: tinted fills and borders of boxes and cells.
  Q_INVOKABLE static QColor faded(const QColor& color, double opacity);

  static QColor brandDeep() { return QColor::fromRgba(0xFF0E3F86u); }
  static QColor gstAccent() { return QColor::fromRgba(0xFF1A6FD8u); }
  static QColor gstMutedText();
  static QColor gstMutedTextFor(bool dark);
  // Errors and failures; progress and finished work; waiting, set-up notes and a lost sign-in; the chosen option.
  static QColor gstFailure() { return negativeRed(); }
  static QColor gstProgress() { return positiveGreen(); }
  static QColor gstWaiting() { return purchaseAmber(); }
  static QColor gstChosen() { return accentBlue(); }
  static QColor gstWaitingInk() { return textPrimaryFor(false); }
  static QColor gstDrawerShade() { return QColor(Qt::black); }
  // The tile runs from brandDeep down to accentBlue; a ticked step is positiveGreen.
  static QColor phoneStepTileGlow() { return QColor::fromRgba(0x591A6FD8u); }
  static QColor phoneStepGreenTint() { return QColor(0xFFE7F7EEu); }
  static QColor phoneStepGreenInk() { return successFgFor(false); }
  static QColor phoneStepAmberTint() { return warningBgFor(false); }
  static QColor phoneStepAmberEdge() { return QColor(0xFFFCD34Du); }
  static QColor phoneStepAmberInk() { return warningFgFor(false); }
  static QColor phoneStepBlueEdge() { return QColor(0xFFBFD7F6u); }
  static QColor phoneStepGreyCard() { return pillBgFor(false); }
  static QColor phoneStepGreyTile() { return QColor(0xFFEEF0F3u); }
  static QColor phoneStepDarkRed() { return dangerFgFor(false); }
  static QColor statementBlueRule();
  static QColor statementTagInk();
  static QColor tourBrandTint() { return QColor::fromRgba(0xFFE8F1FDu); }
  static QColor tourInk() { return QColor::fromRgba(0xFF1A1A2Eu); }
  static QColor tourSlate() { return QColor::fromRgba(0xFF5B6172u); }
  static QColor tourGrey() { return QColor::fromRgba(0xFF9CA3AFu); }
  static QColor tourPanel() { return QColor::fromRgba(0xFFF3F4F6u); }
  static QColor tourGreenTint() { return QColor::fromRgba(0xFFE7F7EEu); }
  static QColor tourAmber() { return QColor::fromRgba(0xFFF59E0Bu); }
  static QColor tourAmberTint() { return QColor::fromRgba(0xFFFEF3DCu); }
  static QColor tourDarkAmber() { return QColor::fromRgba(0xFFB26A00u); }
  static QColor tourDarkAmberTint() { return QColor::fromRgba(0xFFFFF4E0u); }
  static QColor tourViolet() { return QColor::fromRgba(0xFF8B5CF6u); }
  static QColor tourVioletTint() { return QColor::fromRgba(0xFFF1EBFEu); }
  static QColor tourRedTint() { return QColor::fromRgba(0xFFFDE7E7u); }
  static QColor tourBarTrack() { return QColor::fromRgba(0xFFDFE4ECu); }
  static QColor tourWhite() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor tourShadow() { return QColor::fromRgba(0x141A1A2Eu); }
  static QColor tourDotIdle() { return QColor::fromRgba(0xFFD1D5DBu); }
  static QColor tourBorder() { return QColor::fromRgba(0xFFE5E7EBu); }
  static QColor promptInk() { return QColor::fromRgba(0xFF1A1A2Eu); }
  static QColor promptBodyInk() { return QColor::fromRgba(0xFF334155u); }
  static QColor promptErrorInk() { return QColor::fromRgba(0xFFB91C1Cu); }
  static QColor promptTallyPaper() { return QColor::fromRgba(0xFFFFFDF0u); }
  static QColor promptTallyRule() { return QColor::fromRgba(0xFFB9C2C4u); }
  static QColor promptTallyTeal() { return QColor::fromRgba(0xFFD6EEF2u); }
  static QColor promptTallyBand() { return QColor::fromRgba(0xFFE9DC8Cu); }
  static QColor promptSupportInk() { return QColor::fromRgba(0xFF4B5563u); }
  static QColor promptPanelEdge() { return QColor::fromRgba(0xFF2563EBu); }
  static QColor promptKeptPanel() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor promptDraftChipFill() { return QColor::fromRgba(0xFFFEF3C7u); }
  static QColor promptDraftChipInk() { return QColor::fromRgba(0xFF92400Eu); }
  static QColor promptChipFill() { return QColor::fromRgba(0xFFDBEAFEu); }
  static QColor promptChipInk() { return QColor::fromRgba(0xFF1E3A8Au); }
  static QColor promptChipSelectedFill() { return QColor::fromRgba(0xFF1D4ED8u); }
  static QColor promptBatchPaper() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor promptBatchRule() { return QColor::fromRgba(0xFFD5DBE1u); }
  static QColor promptBatchAccent() { return QColor::fromRgba(0xFF0F766Eu); }
  static QColor supportChatGreen() { return QColor::fromRgba(0xFF25D366u); }
  static QColor supportSendGreen() { return QColor::fromRgba(0xFF0B7A3Bu); }
  static QColor supportButtonBlue() { return QColor::fromRgba(0xFF1D6FC0u); }
  static QColor supportBubble();
  static QColor supportBubbleFor(bool dark);
  static QColor supportBubbleInk();
  static QColor supportBubbleInkFor(bool dark);
  static QColor supportWallpaper();
  static QColor supportWallpaperFor(bool dark);
  static QColor supportPlaceholderBubble();
  static QColor supportPlaceholderBubbleFor(bool dark);
  static QColor supportPlaceholderInk();
  static QColor supportPlaceholderInkFor(bool dark);
  static QColor supportTickedOutline();
  static QColor supportTickedOutlineFor(bool dark);
  static QColor supportTickedFill();
  static QColor supportTickedFillFor(bool dark);
  static QColor supportTileFill();
  static QColor supportTileFillFor(bool dark);
  static QColor supportErrorInk();
  static QColor supportErrorInkFor(bool dark);
  static QColor supportSuccessInk();
  static QColor supportSuccessInkFor(bool dark);
  static QColor supportBlueInk();
  static QColor supportBlueInkFor(bool dark);
  static QColor supportBlueTile();
  static QColor supportBlueTileFor(bool dark);
  static QColor analysisLedgerRed();
  static QColor analysisLedgerRedFor(bool dark);
  static QColor analysisLedgerGreen();
  static QColor analysisLedgerGreenFor(bool dark);
  static QColor analysisBannerFill();
  static QColor analysisBannerFillFor(bool dark);
  static QColor analysisBannerInk();
  static QColor analysisBannerInkFor(bool dark);
  static QColor analysisCompanyBand();
  static QColor analysisCompanyBandFor(bool dark);
  static QColor analysisCompanyInk();
  static QColor analysisCompanyInkFor(bool dark);
  static QColor analysisProfitTint();
  static QColor analysisProfitTintFor(bool dark);
  static QColor analysisLossTint();
  static QColor analysisLossTintFor(bool dark);
  static QColor analysisFirstInk();
  static QColor analysisFirstInkFor(bool dark);
  static QColor analysisFirstBand();
  static QColor analysisFirstBandFor(bool dark);
  static QColor drilldownModal();
  static QColor drilldownModalFor(bool dark);
  static QColor drilldownSoft();
  static QColor drilldownSoftFor(bool dark);
  static QColor drilldownPill();
  static QColor drilldownPillFor(bool dark);
  static QColor drilldownBorder();
  static QColor drilldownBorderFor(bool dark);
  static QColor drilldownBorderSoft();
  static QColor drilldownBorderSoftFor(bool dark);
  static QColor drilldownTextPrimary();
  static QColor drilldownTextPrimaryFor(bool dark);
  static QColor drilldownTextSecondary();
  static QColor drilldownTextSecondaryFor(bool dark);
  static QColor drilldownTextTertiary();
  static QColor drilldownTextTertiaryFor(bool dark);
  static QColor drilldownTextMuted();
  static QColor drilldownTextMutedFor(bool dark);
  static QColor drilldownAccent();
  static QColor drilldownAccentFor(bool dark);
  static QColor drilldownBarrier();
  static QColor drilldownBarrierFor(bool dark);
  static QColor drilldownShadow() { return QColor::fromRgba(0x2E0F172Au); }
  static QColor drilldownErrorIcon() { return QColor::fromRgba(0xFFB91C1Cu); }
  static QColor drilldownNavDisabled() { return QColor::fromRgba(0xFFC7C7CCu); }
  static QColor voucherInk() { return QColor::fromRgba(0xFF0F172Au); }
  static QColor voucherMuted() { return QColor::fromRgba(0xFF606F85u); }
  static QColor voucherHairline() { return QColor::fromRgba(0xFFDCE2E9u); }
  static QColor voucherSecondaryInk() { return QColor::fromRgba(0xFF475569u); }
  static QColor voucherPaper() { return QColor::fromRgba(0xFFFFFFFFu); }
  static QColor voucherPaperClear() { return QColor::fromRgba(0x00FFFFFFu); }
  static QColor voucherChipFill() { return QColor::fromRgba(0xFFF0F2F5u); }
  static QColor voucherBarrier() { return QColor::fromRgba(0x8C0F172Au); }
  static QColor voucherNoticeFill() { return QColor::fromRgba(0xFF0F172Au); }
  static QColor demoAmber() { return QColor::fromRgba(0xFFD97706u); }
  // ---- end of the area palettes ----

  // ---- The set-up kit's colours: the desktop set-up pages, the phone onboarding and the sign-in screens. ----
  // Its ink, page, brand blue and surface are textPrimary, background, brand and surface above.
  Q_PROPERTY(QColor onboardingMuted READ onboardingMuted NOTIFY changed)
  Q_PROPERTY(QColor faint READ faint NOTIFY changed)
  Q_PROPERTY(QColor deepBlue READ deepBlue NOTIFY changed)
  Q_PROPERTY(QColor blueTint READ blueTint NOTIFY changed)
  Q_PROPERTY(QColor onboardingBorder READ onboardingBorder NOTIFY changed)
  Q_PROPERTY(QColor fieldFill READ fieldFill NOTIFY changed)
  Q_PROPERTY(QColor disabledFill READ disabledFill NOTIFY changed)
  Q_PROPERTY(QColor errorRed READ errorRed NOTIFY changed)
  Q_PROPERTY(QColor white READ white CONSTANT)
  Q_PROPERTY(QColor onboardingBrandInk READ onboardingBrandInk NOTIFY changed)

 public:
  static QColor onboardingMuted();
  static QColor faint();
  static QColor deepBlue();
  static QColor blueTint();
  static QColor onboardingBorder();
  static QColor fieldFill();
  static QColor disabledFill();
  static QColor errorRed() { return QColor(0xFFEF4444u); }
  // White in both themes: text and marks on the brand blue.
  static QColor white() { return QColor(0xFFFFFFFFu); }
  // The brand blue as set-up text or an icon on the page (the fill is `brand`).
  static QColor onboardingBrandInk();
  // ---- End of the set-up kit's colours. ----

  // ---- Light report views and pickers: the period picker's own roles, and the report ink and grey of the
  // views that draw light whatever the theme (the rest of them are lightPage, lightCard, lightBorder, lightFill,
  // lightSupport, brand, iconGrey and stockViolet above). ----
  // The report kit's ink and grey on a light page.
  Q_PROPERTY(QColor lightReportInk READ lightReportInk CONSTANT)
  Q_PROPERTY(QColor lightReportMuted READ lightReportMuted CONSTANT)
  // The SQL lab's chosen chip: its fill and edge.
  Q_PROPERTY(QColor sqlLabChosenFill READ sqlLabChosenFill CONSTANT)
  Q_PROPERTY(QColor sqlLabChosenLine READ sqlLabChosenLine CONSTANT)
  // The period picker: its ground, the accent and error tints over it, text on the accent, the shade behind it.
  Q_PROPERTY(QColor pickerGround READ pickerGround NOTIFY changed)
  Q_PROPERTY(QColor pickerAccentTint READ pickerAccentTint NOTIFY changed)
  Q_PROPERTY(QColor pickerErrorTint READ pickerErrorTint NOTIFY changed)
  Q_PROPERTY(QColor pickerOnAccent READ pickerOnAccent NOTIFY changed)
  Q_PROPERTY(QColor pickerScrim READ pickerScrim CONSTANT)
  // The dashboard cards: the chosen day's bar on the cash position card (their text, grounds and edges are the
  // report roles ink, card, fill and border; their grey gstMutedText).
  Q_PROPERTY(QColor dashSelectedDayBar READ dashSelectedDayBar NOTIFY changed)

 public:
  // The report theme's own light ink and grey, so there is one palette, not two.
  static QColor lightReportInk();
  static QColor lightReportMuted();
  // Pale enough that the brand text on it reads at 4.5:1.
  static QColor sqlLabChosenFill() { return QColor::fromRgba(0xFFF2F7FEu); }
  static QColor sqlLabChosenLine() { return QColor::fromRgba(0xFFB9D5F6u); }
  static QColor pickerGround();
  static QColor pickerAccentTint();
  static QColor pickerErrorTint();
  static QColor pickerOnAccent();
  static QColor pickerScrim() { return QColor::fromRgba(0x73000000u); }
  static QColor dashSelectedDayBar();
  // The sign-in screens: an error's words, a field's resting edge, the info band's words on light (the band's
  // amber mark is purchaseAmber).
  static QColor authDangerInkFor(bool dark);
  static QColor authFieldBorderFor(bool dark);
  static QColor authInfoInk() { return QColor::fromRgba(0xFF1F5FA8u); }
  // A warning message's ground: the nearest shade of `warning` that white text reads on at 4.5:1 (the
  // orange itself gave 3.1:1).
  static QColor messageWarningFill() { return QColor::fromRgba(0xFFC25700u); }
  // The workspace kit's tints: its soft blue band and edge, a pending flag's ground and words, the violet and
  // green of a role chip and a monogram (fill and ink); a late chase's red as the For form takes a theme.
  static QColor wsSoftFillFor(bool dark);
  static QColor wsSoftBorderFor(bool dark);
  static QColor wsFlagFillFor(bool dark);
  static QColor wsFlagTextFor(bool dark);
  static QColor wsVioletTintFor(bool dark);
  static QColor wsVioletInkFor(bool dark);
  static QColor wsGreenTintFor(bool dark);
  static QColor wsGreenInkFor(bool dark);
  static QColor lateInkFor(bool dark);
  // The company fetch's source cards: a locked card's tile and ground, Tally's teal and the cloud's blue (light
  // ones hold 3:1 against their own tint and the surface; the dark ones are lighter shades), and the shadow
  // that lifts an open card on light.
  static QColor companyFetchLockedTileFor(bool dark);
  static QColor companyFetchLockedFillFor(bool dark);
  static QColor companyFetchTallyAccentFor(bool dark);
  static QColor companyFetchCloudAccentFor(bool dark);
  static QColor companyFetchCardShadow() { return QColor::fromRgba(0x14000000u); }
  // ---- End of the light report views and pickers. ----

 Q_SIGNALS:
  void changed();
};
