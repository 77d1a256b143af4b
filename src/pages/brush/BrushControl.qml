// A brush parameter control: the parameter's title, its slider and number
// box, its further value pairs and its option groups. What shows in which
// mode is the controller's.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
// The controllers' types, by name: the page's own file would hide an unqualified one.
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.BrushControl page
    objectName: "BrushControl"
    width: 380
    padding: 8
    TContainer {
        el: root.page.RootBorder
        TContainer {
            el: root.page.OuterPanel
            TContainer {
                el: root.page.InnerPanel
                TContainer {
                    el: root.page.ValueGrid
                    TText {
                        el: root.page.ParameterTitle
                        font.bold: true
                    }
                    Row {
                        spacing: 8
                        TSlider {
                            el: root.page.ValueSlider
                            width: 230
                        }
                        TNumberBox {
                            el: root.page.ValueNumberBox
                            width: 120
                        }
                    }
                }
            }
            TContainer {
                el: root.page.OptionsPanel
                TContainer {
                    el: root.page.AngleGroup
                    TText {
                        el: root.page.AngleLabel
                    }
                    Flow {
                        width: 360
                        spacing: 4
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.AngleTwistIcon
                            }
                            TButton {
                                el: root.page.AngleTwistButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.AngleTiltIcon
                            }
                            TButton {
                                el: root.page.AngleTiltButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.AngleDirectionIcon
                            }
                            TButton {
                                el: root.page.AngleDirectionButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.AngleFirstIcon
                            }
                            TButton {
                                el: root.page.AngleFirstButton
                            }
                        }
                    }
                }
                TContainer {
                    el: root.page.StylusGroup
                    TText {
                        el: root.page.StylusLabel
                    }
                    Flow {
                        width: 360
                        spacing: 4
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.PressureIcon
                            }
                            TButton {
                                el: root.page.PressureButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.StylusSpeedIcon
                            }
                            TButton {
                                el: root.page.StylusSpeedButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.StylusSlownessIcon
                            }
                            TButton {
                                el: root.page.StylusSlownessButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.TiltIcon
                            }
                            TButton {
                                el: root.page.TiltButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.StylusOffIcon
                            }
                            TButton {
                                el: root.page.StylusOffButton
                            }
                        }
                    }
                }
                TContainer {
                    el: root.page.FingerGroup
                    TText {
                        el: root.page.FingerLabel
                    }
                    Flow {
                        width: 360
                        spacing: 4
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.FingerSpeedIcon
                            }
                            TButton {
                                el: root.page.FingerSpeedButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.FingerSlownessIcon
                            }
                            TButton {
                                el: root.page.FingerSlownessButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.FingerOffIcon
                            }
                            TButton {
                                el: root.page.FingerOffButton
                            }
                        }
                    }
                }
                TContainer {
                    el: root.page.MouseGroup
                    TText {
                        el: root.page.MouseLabel
                    }
                    Flow {
                        width: 360
                        spacing: 4
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.MouseSpeedIcon
                            }
                            TButton {
                                el: root.page.MouseSpeedButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.MouseSlownessIcon
                            }
                            TButton {
                                el: root.page.MouseSlownessButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.MouseOffIcon
                            }
                            TButton {
                                el: root.page.MouseOffButton
                            }
                        }
                    }
                }
                TContainer {
                    el: root.page.VariantGrid
                    TText {
                        el: root.page.VariantLabel
                    }
                    TComboBox {
                        el: root.page.VariantList
                        width: 230
                    }
                }
                TContainer {
                    el: root.page.PaperValue2Group
                    TText {
                        el: root.page.PaperValue2Label
                    }
                    Row {
                        spacing: 8
                        TSlider {
                            el: root.page.PaperValue2Slider
                            width: 230
                        }
                        TNumberBox {
                            el: root.page.PaperValue2NumberBox
                            width: 120
                        }
                    }
                }
                TContainer {
                    el: root.page.PaperValue1Group
                    TText {
                        el: root.page.PaperValue1Label
                    }
                    Row {
                        spacing: 8
                        TSlider {
                            el: root.page.PaperValue1Slider
                            width: 230
                        }
                        TNumberBox {
                            el: root.page.PaperValue1NumberBox
                            width: 120
                        }
                    }
                }
                TContainer {
                    el: root.page.PaperModeGroup
                    TText {
                        el: root.page.PaperModeLabel
                    }
                    TComboBox {
                        el: root.page.PaperModeList
                        width: 230
                    }
                }
                TContainer {
                    el: root.page.SwitchesGrid
                    TToggleSwitch {
                        el: root.page.BothAxesSwitch
                    }
                    TToggleSwitch {
                        el: root.page.DriftSwitch
                    }
                }
                TContainer {
                    el: root.page.RangeModeGroup
                    TText {
                        el: root.page.RangeModeLabel
                    }
                    TComboBox {
                        el: root.page.RangeModeList
                        width: 230
                    }
                }
                TContainer {
                    el: root.page.SmoothingGroup
                    TText {
                        el: root.page.SmoothingLabel
                    }
                    Row {
                        spacing: 8
                        TSlider {
                            el: root.page.SmoothingSlider
                            width: 230
                        }
                        TNumberBox {
                            el: root.page.SmoothingNumberBox
                            width: 120
                        }
                    }
                }
                TContainer {
                    el: root.page.JitterGroup
                    TText {
                        el: root.page.JitterLabel
                    }
                    Row {
                        spacing: 8
                        TSlider {
                            el: root.page.JitterSlider
                            width: 230
                        }
                        TNumberBox {
                            el: root.page.JitterNumberBox
                            width: 120
                        }
                    }
                }
                TContainer {
                    el: root.page.TiltScaleGroup
                    TText {
                        el: root.page.TiltScaleLabel
                    }
                    Row {
                        spacing: 8
                        TSlider {
                            el: root.page.TiltScaleSlider
                            width: 230
                        }
                        TNumberBox {
                            el: root.page.TiltScaleNumberBox
                            width: 120
                        }
                    }
                }
                TContainer {
                    el: root.page.MinSpacingGroup
                    TText {
                        el: root.page.MinSpacingLabel
                    }
                    Row {
                        spacing: 8
                        TSlider {
                            el: root.page.MinSpacingSlider
                            width: 230
                        }
                        TNumberBox {
                            el: root.page.MinSpacingNumberBox
                            width: 120
                        }
                    }
                }
                TContainer {
                    el: root.page.MinimumGroup
                    TText {
                        el: root.page.MinimumLabel
                    }
                    Row {
                        spacing: 8
                        TSlider {
                            el: root.page.MinimumSlider
                            width: 230
                        }
                        TNumberBox {
                            el: root.page.MinimumNumberBox
                            width: 120
                        }
                    }
                }
                TContainer {
                    el: root.page.BleedGroup
                }
            }
        }
    }
}
