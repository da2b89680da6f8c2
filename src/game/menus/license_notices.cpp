// Made by tools/gather-licenses.py from the Debian packages' copyright files: do not edit.
#include "game/menus/game_licenses.h"

namespace vantrel {

const char* const GameLicenses::DEJAVU_LICENSE =
R"notice(Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.
Bitstream Vera is a trademark of Bitstream, Inc.
DejaVu changes are in public domain.

Permission is hereby granted, free of charge, to any person obtaining a copy
of the fonts accompanying this license ("Fonts") and associated
documentation files (the "Font Software"), to reproduce and distribute the
Font Software, including without limitation the rights to use, copy, merge,
publish, distribute, and/or sell copies of the Font Software, and to permit
persons to whom the Font Software is furnished to do so, subject to the
following conditions:

The above copyright and trademark notices and this permission notice shall
be included in all copies of one or more of the Font Software typefaces.

The Font Software may be modified, altered, or added to, and in particular
the designs of glyphs or characters in the Fonts may be modified and
additional glyphs or characters may be added to the Fonts, only if the fonts
are renamed to names not containing either the words "Bitstream" or the word
"Vera".

This License becomes null and void to the extent applicable to Fonts or Font
Software that has been modified and is distributed under the "Bitstream
Vera" names.

The Font Software may be sold as part of a larger software package but no
copy of one or more of the Font Software typefaces may be sold by itself.

THE FONT SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF COPYRIGHT, PATENT,
TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL BITSTREAM OR THE GNOME
FOUNDATION BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, INCLUDING
ANY GENERAL, SPECIAL, INDIRECT, INCIDENTAL, OR CONSEQUENTIAL DAMAGES,
WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF
THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM OTHER DEALINGS IN THE
FONT SOFTWARE.

Except as contained in this notice, the names of Gnome, the Gnome
Foundation, and Bitstream Inc., shall not be used in advertising or
otherwise to promote the sale, use or other dealings in this Font Software
without prior written authorization from the Gnome Foundation or Bitstream
Inc., respectively. For further information, contact: fonts at gnome dot
org.)notice";

const char* const GameLicenses::KAUSHAN_LICENSE =
R"notice(Copyright (c) 2011, Pablo Impallari (www.impallari.com|impallari@gmail.com),
Copyright (c) 2011, Igino Marini. (www.ikern.com|mail@iginomarini.com),
with Reserved Font Name Kaushan Script.

This Font Software is licensed under the SIL Open Font License, Version 1.1.
This license is copied below, and is also available with a FAQ at:
http://scripts.sil.org/OFL


-----------------------------------------------------------
SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007
-----------------------------------------------------------

PREAMBLE
The goals of the Open Font License (OFL) are to stimulate worldwide
development of collaborative font projects, to support the font creation
efforts of academic and linguistic communities, and to provide a free and
open framework in which fonts may be shared and improved in partnership
with others.

The OFL allows the licensed fonts to be used, studied, modified and
redistributed freely as long as they are not sold by themselves. The
fonts, including any derivative works, can be bundled, embedded,
redistributed and/or sold with any software provided that any reserved
names are not used by derivative works. The fonts and derivatives,
however, cannot be released under any other type of license. The
requirement for fonts to remain under this license does not apply
to any document created using the fonts or their derivatives.

DEFINITIONS
"Font Software" refers to the set of files released by the Copyright
Holder(s) under this license and clearly marked as such. This may
include source files, build scripts and documentation.

"Reserved Font Name" refers to any names specified as such after the
copyright statement(s).

"Original Version" refers to the collection of Font Software components as
distributed by the Copyright Holder(s).

"Modified Version" refers to any derivative made by adding to, deleting,
or substituting -- in part or in whole -- any of the components of the
Original Version, by changing formats or by porting the Font Software to a
new environment.

"Author" refers to any designer, engineer, programmer, technical
writer or other person who contributed to the Font Software.

PERMISSION & CONDITIONS
Permission is hereby granted, free of charge, to any person obtaining
a copy of the Font Software, to use, study, copy, merge, embed, modify,
redistribute, and sell modified and unmodified copies of the Font
Software, subject to the following conditions:

1) Neither the Font Software nor any of its individual components,
in Original or Modified Versions, may be sold by itself.

2) Original or Modified Versions of the Font Software may be bundled,
redistributed and/or sold with any software, provided that each copy
contains the above copyright notice and this license. These can be
included either as stand-alone text files, human-readable headers or
in the appropriate machine-readable metadata fields within text or
binary files as long as those fields can be easily viewed by the user.

3) No Modified Version of the Font Software may use the Reserved Font
Name(s) unless explicit written permission is granted by the corresponding
Copyright Holder. This restriction only applies to the primary font name as
presented to the users.

4) The name(s) of the Copyright Holder(s) or the Author(s) of the Font
Software shall not be used to promote, endorse or advertise any
Modified Version, except to acknowledge the contribution(s) of the
Copyright Holder(s) and the Author(s) or with their explicit written
permission.

5) The Font Software, modified or unmodified, in part or in whole,
must be distributed entirely under this license, and must not be
distributed under any other license. The requirement for fonts to
remain under this license does not apply to any document created
using the Font Software.

TERMINATION
This license becomes null and void if any of the above conditions are
not met.

DISCLAIMER
THE FONT SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF
MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT
OF COPYRIGHT, PATENT, TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL THE
COPYRIGHT HOLDER BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY,
INCLUDING ANY GENERAL, SPECIAL, INDIRECT, INCIDENTAL, OR CONSEQUENTIAL
DAMAGES, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
FROM, OUT OF THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM
OTHER DEALINGS IN THE FONT SOFTWARE.)notice";

const std::vector<LibraryNotice>& GameLicenses::LIBRARIES() {
    static const std::vector<LibraryNotice> list{
        {"SDL2", "libsdl2-2.0-0",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: SDL
Upstream-Contact: Sam Lantinga <slouken@libsdl.org>
Source: https://www.libsdl.org/
Files-Excluded: Android.mk
                android-project
                src/hidapi/windows/ddk_build
                src/render/metal/SDL_shaders_metal_*.h
                src/video/os2/SDL_gradd.h
                test/unifont-*
                VisualC
                VisualC-WinRT
                Xcode
                Xcode-iOS

Files: *
Copyright:
 1997-2023 Sam Lantinga <slouken@libsdl.org>
 2012 Raspberry Pi Foundation
 2012-2018 RISC OS Open Ltd
 2018-2019 EXL
 2020-2022 Valve Corporation
License: zlib/libpng and zlib-libpng-like-permissive

Files: include/SDL_egl.h
       include/SDL_opengl_glext.h
       include/SDL_opengles2_khrplatform.h
Copyright: 1997-2021 Sam Lantinga
           2008-2014 The Khronos Group Inc.
License: zlib/libpng and Expat-like and Apache-2.0

Files: include/SDL_opengles2_gl2.h
       include/SDL_opengles2_gl2ext.h
       include/SDL_opengles2_gl2platform.h
Copyright: 1997-2016 Sam Lantinga <slouken@libsdl.org>
License: SGI-Free-Software-License-B

Files: include/SDL_hidapi.h
       src/hidapi/*
Copyright: 2009-2010 Alan Ott, Signal 11 Software
           1997-2021 Sam Lantinga
           2021 Valve Corporation
License: BSD-3-clause or GPL-3 or hidapi-orig, and zlib/libpng

Files: src/libm/*
Copyright: 1993 by Sun Microsystems, Inc. All rights reserved.
License: SunPro

Files: src/main/windows/SDL_windows_main.c
Copyright: 1998 Sam Lantinga
License: PublicDomain_Sam_Lantinga
Comment: SDL_main.c, placed in the public domain by Sam Lantinga  4/13/98

Files: src/main/winrt/SDL_winrt_main_NonXAML.cpp
Copyright: 2014 David Ludwig
License: PublicDomain_David_Ludwig

Files: src/render/SDL_yuv_sw.c
Copyright: 1995 Erik Corry
           1995 The Regents of the University of California
           1995 Brown University
License: BrownUn_UnCalifornia_ErikCorry

Files: src/stdlib/SDL_qsort.c
Copyright: 1998 Gareth McCaughan
License: Gareth_McCaughan

Files: src/test/SDL_test_md5.c include/SDL_test_md5.h
Copyright: 1997-2012 Sam Lantinga <slouken@libsdl.org>
           1990-1991 RSA Data Security, Inc.
License: zlib/libpng and RSA_Data_Security

Files:
 src/video/arm/pixman-arm-asm.h
 src/video/arm/pixman-arm-neon-asm.S
 src/video/arm/pixman-arm-neon-asm.h
Copyright:
 2009-2010 Nokia Corporation
License: Mozilla-permissive and Expat and zlib/libpng

Files: src/video/khronos/vulkan/*.h
Copyright:
 2014-2020 The Khronos Group Inc.
 2015-2017 Valve Corporation
 2015-2017 LunarG, Inc.
License: Apache-2.0

Files: src/video/haiku/SDL_bkeyboard.cc
       src/video/haiku/SDL_bkeyboard.h
Copyright: 1997-2012 Sam Lantinga
License: LGPL-2.1+

Files: test/testautomation_*
Copyright: Edgar Simo "bobbens"
License: PublicDomain_Edgar_Simo

Files: test/testautomation_rwops.c
       include/SDL_test_fuzzer.h
       include/SDL_test_harness.h
Copyright: 2011 Markus Kauppila <markus.kauppila@gmail.com>
License: zlib/libpng

Files: test/testhaptic.c
Copyright: 1997-2011 Sam Lantinga <slouken@libsdl.org>
           2008 Edgar Simo Serra
License: BSD-3-clause

Files: test/testrumble.c
Copyright: 1997-2011 Sam Lantinga <slouken@libsdl.org>
           2011 Edgar Simo Serra
License: BSD-3-clause

Files: test/nacl/*
Copyright: 2013 The Chromium Authors
License: BSD-3-clause-chromium

Files: test/shapes/*
Copyright: none
License: zlib/libpng
Comment: No specific information about the images

Files: wayland-protocols/*.xml
Copyright:
 2008-2011 Kristian Høgsberg
 2010-2013 Intel Corporation
 2012-2016 Collabora, Ltd.
 2014 Stephen "Lyude" Chandler Paul
 2015-2016 Jan Arne Petersen
 2015 Samsung Electronics Co., Ltd
 2015-2018 Red Hat, Inc.
 2018 Purism SPC
License: Expat and MIT-open-group

Files: debian/*
Copyright: 2015-2020, Gianfranco Costamagna <locutusofborg@debian.org>
           2011-2013, Manuel A. Fernandez Montecelo <mafm@debian.org>
           2011-2013, Felix Geyer <fgeyer@debian.org>
           2011, Roman Vasiyarov <rvasiyarov@gmail.com>
           2010, Jon Dowland <jmtd@debian.org>
           2009, Barry deFreese <bdefreese@debian.org>
           2007-2008, Aurelien Jarno <aurel32@debian.org>
           2007-2008, Sam Hocevar (Debian packages) <sam+deb@zoy.org>
           2002-2007, Josselin Mouette <joss@debian.org>
           2001, Christian T. Steigies <cts@debian.org>
           2001, Branden Robinson <branden@debian.org>
           2012, Canonical Ltd.
           2018-2023, Simon McVittie
           2022-2023, Collabora Ltd.
License: LGPL-2.1+

Files: debian/tests/cmake-findsdl2/FindSDL2.cmake
Copyright: 2003-2009 Kitware, Inc.
License: BSD-3-clause-kitware
Comment:
 Taken from the openjk package. Similar files exist in hedgewars, spring,
 megaglest, etc.

License: SGI-Free-Software-License-B
 SGI FREE SOFTWARE LICENSE B (Version 2.0, Sept. 18, 2008)
 Copyright (C) 1991-2000 Silicon Graphics, Inc. All Rights Reserved.
 .
 Permission is hereby granted, free of charge, to any person obtaining a
 copy of this software and associated documentation files (the "Software"),
 to deal in the Software without restriction, including without limitation
 the rights to use, copy, modify, merge, publish, distribute, sublicense,
 and/or sell copies of the Software, and to permit persons to whom the
 Software is furnished to do so, subject to the following conditions:
 .
 The above copyright notice including the dates of first publication and
 either this permission notice or a reference to
 http://oss.sgi.com/projects/FreeB/
 shall be included in all copies or substantial portions of the Software.
 ,
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
 OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL
 SILICON GRAPHICS, INC. BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY,
 WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF
 OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
 SOFTWARE.
 .
 Except as contained in this notice, the name of Silicon Graphics, Inc.
 shall not be used in advertising or otherwise to promote the sale, use or
 other dealings in this Software without prior written authorization from
 Silicon Graphics, Inc.

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining a
 copy of this software and associated documentation files (the "Software"),
 to deal in the Software without restriction, including without limitation
 the rights to use, copy, modify, merge, publish, distribute, sublicense,
 and/or sell copies of the Software, and to permit persons to whom the
 Software is furnished to do so, subject to the following conditions:
 .
 The above copyright notice and this permission notice (including the next
 paragraph) shall be included in all copies or substantial portions of the
 Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.  IN NO EVENT SHALL
 THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
 FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
 DEALINGS IN THE SOFTWARE.

License: Expat-like
 Permission is hereby granted, free of charge, to any person obtaining a
 copy of this software and/or associated documentation files (the
 "Materials"), to deal in the Materials without restriction, including
 without limitation the rights to use, copy, modify, merge, publish,
 distribute, sublicense, and/or sell copies of the Materials, and to
 permit persons to whom the Materials are furnished to do so, subject to
 the following conditions:
 .
 The above copyright notice and this permission notice shall be included
 in all copies or substantial portions of the Materials.
 .
 THE MATERIALS ARE PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
 EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
 MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.
 IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY
 CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT,
 TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE
 MATERIALS OR THE USE OR OTHER DEALINGS IN THE MATERIALS.

License: zlib/libpng
 This software is provided 'as-is', without any express or implied
 warranty.  In no event will the authors be held liable for any damages
 arising from the use of this software.
 .
 Permission is granted to anyone to use this software for any purpose,
 including commercial applications, and to alter it and redistribute it
 freely, subject to the following restrictions:
 .
 1. The origin of this software must not be misrepresented; you must not
    claim that you wrote the original software. If you use this software
    in a product, an acknowledgment in the product documentation would be
    appreciated but is not required.
 2. Altered source versions must be plainly marked as such, and must not be
    misrepresented as being the original software.
 3. This notice may not be removed or altered from any source distribution.

License: zlib-libpng-like-permissive
  This software is provided 'as-is', without any express or implied
  warranty.  In no event will the authors be held liable for any damages
  arising from the use of this software.
  .
  Permission is granted to anyone to use this software for any purpose,
  including commercial applications, and to alter it and redistribute it
  freely.

License: LGPL-2.1+
 This program is free software; you can redistribute it and/or modify
 it under the terms of the GNU Lesser General Public License as published by
 the Free Software Foundation; either version 2.1 of the License, or (at
 your option) any later version.
 .
 On Debian systems, the complete text of version 2.1 of the GNU Lesser General
 Public License can be found in '/usr/share/common-licenses/LGPL-2.1'.

License: Apache-2.0
 Licensed under the Apache License, Version 2.0 (the "License");
 you may not use this file except in compliance with the License.
 You may obtain a copy of the License at
 .
      http://www.apache.org/licenses/LICENSE-2.0
 .
 Unless required by applicable law or agreed to in writing, software
 distributed under the License is distributed on an "AS IS" BASIS,
 WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
 See the License for the specific language governing permissions and
 limitations under the License.
 .
 On Debian systems, a copy of the Apache License version 2.0
 can be found in /usr/share/common-licenses/Apache-2.0.

License: BSD-3-clause-chromium
 Copyright (c) 2011 Google Inc. All rights reserved.
 .
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions are
 met:
 .
    * Redistributions of source code must retain the above copyright
 notice, this list of conditions and the following disclaimer.
    * Redistributions in binary form must reproduce the above
 copyright notice, this list of conditions and the following disclaimer
 in the documentation and/or other materials provided with the
 distribution.
    * Neither the name of Google Inc. nor the names of its
 contributors may be used to endorse or promote products derived from
 this software without specific prior written permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS
 "AS IS" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT
 LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR
 A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT
)notice"
R"notice( OWNER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL,
 SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT
 LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,
 DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY
 THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT
 (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE
 OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.

License: BSD-3-clause-kitware
 Copyright 2003-2009 Kitware, Inc.
 .
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions
 are met:
 .
 * Redistributions of source code must retain the above copyright
   notice, this list of conditions and the following disclaimer.
 .
 * Redistributions in binary form must reproduce the above copyright
   notice, this list of conditions and the following disclaimer in the
   documentation and/or other materials provided with the distribution.
 .
 * Neither the names of Kitware, Inc., the Insight Software Consortium,
   nor the names of their contributors may be used to endorse or promote
   products derived from this software without specific prior written
   permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS
 "AS IS" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT
 LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR
 A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT
 HOLDER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL,
 SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT
 LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,
 DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY
 THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT
 (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE
 OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.

License: BSD-3-clause
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions are met:
     * Redistributions of source code must retain the above copyright
       notice, this list of conditions and the following disclaimer.
     * Redistributions in binary form must reproduce the above copyright
       notice, this list of conditions and the following disclaimer in the
       documentation and/or other materials provided with the distribution.
     * Neither the name of the LibQxt project nor the
       names of its contributors may be used to endorse or promote products
       derived from this software without specific prior written permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS" AND
 ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED
 WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE
 DISCLAIMED. IN NO EVENT SHALL <COPYRIGHT HOLDER> BE LIABLE FOR ANY
 DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES
 (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES;
 LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND
 ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT
 (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS
 SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
Comment:
  Copyright (C) 1997-2011 Sam Lantinga <slouken@libsdl.org>
  .
  This software is provided 'as-is', without any express or implied
  warranty.  In no event will the authors be held liable for any damages
  arising from the use of this software.
  .
  Permission is granted to anyone to use this software for any purpose,
  including commercial applications, and to alter it and redistribute it
  freely.
  .
  .
  Copyright (c) 2011, Edgar Simo Serra
  All rights reserved.
  .
  Redistribution and use in source and binary forms, with or without
  modification, are permitted provided that the following conditions are met:
  .
    * Redistributions of source code must retain the above copyright notice,
      this list of conditions and the following disclaimer.
    * Redistributions in binary form must reproduce the above copyright notice,
      this list of conditions and the following disclaimer in the documentation
      and/or other materials provided with the distribution.
    * Neither the name of the Simple Directmedia Layer (SDL) nor the names of
      its contributors may be used to endorse or promote products derived from
      this software without specific prior written permission.
  .
  THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS"
  AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
  IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE
  DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT OWNER OR CONTRIBUTORS BE LIABLE
  FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL
  DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR
  SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER
  CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY,
  OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE
  OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.

License: BrownUn_UnCalifornia_ErikCorry
 /* This code was derived from code carrying the following copyright notices:
  * Copyright (c) 1995 The Regents of the University of California.
  * All rights reserved.
  *
  * Permission to use, copy, modify, and distribute this software and its
  * documentation for any purpose, without fee, and without written agreement is
  * hereby granted, provided that the above copyright notice and the following
  * two paragraphs appear in all copies of this software.
  *
  * IN NO EVENT SHALL THE UNIVERSITY OF CALIFORNIA BE LIABLE TO ANY PARTY FOR
  * DIRECT, INDIRECT, SPECIAL, INCIDENTAL, OR CONSEQUENTIAL DAMAGES ARISING OUT
  * OF THE USE OF THIS SOFTWARE AND ITS DOCUMENTATION, EVEN IF THE UNIVERSITY OF
  * CALIFORNIA HAS BEEN ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
  *
  * THE UNIVERSITY OF CALIFORNIA SPECIFICALLY DISCLAIMS ANY WARRANTIES,
  * INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY
  * AND FITNESS FOR A PARTICULAR PURPOSE.  THE SOFTWARE PROVIDED HEREUNDER IS
  * ON AN "AS IS" BASIS, AND THE UNIVERSITY OF CALIFORNIA HAS NO OBLIGATION TO
  * PROVIDE MAINTENANCE, SUPPORT, UPDATES, ENHANCEMENTS, OR MODIFICATIONS.
  *
  * Copyright (c) 1995 Erik Corry
  * All rights reserved.
  *
  * Permission to use, copy, modify, and distribute this software and its
  * documentation for any purpose, without fee, and without written agreement is
  * hereby granted, provided that the above copyright notice and the following
  * two paragraphs appear in all copies of this software.
  *
  * IN NO EVENT SHALL ERIK CORRY BE LIABLE TO ANY PARTY FOR DIRECT, INDIRECT,
  * SPECIAL, INCIDENTAL, OR CONSEQUENTIAL DAMAGES ARISING OUT OF THE USE OF
  * THIS SOFTWARE AND ITS DOCUMENTATION, EVEN IF ERIK CORRY HAS BEEN ADVISED
  * OF THE POSSIBILITY OF SUCH DAMAGE.
  *
  * ERIK CORRY SPECIFICALLY DISCLAIMS ANY WARRANTIES, INCLUDING, BUT NOT
  * LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A
  * PARTICULAR PURPOSE.  THE SOFTWARE PROVIDED HEREUNDER IS ON AN "AS IS"
  * BASIS, AND ERIK CORRY HAS NO OBLIGATION TO PROVIDE MAINTENANCE, SUPPORT,
  * UPDATES, ENHANCEMENTS, OR MODIFICATIONS.
  *
  * Portions of this software Copyright (c) 1995 Brown University.
  * All rights reserved.
  *
  * Permission to use, copy, modify, and distribute this software and its
  * documentation for any purpose, without fee, and without written agreement
  * is hereby granted, provided that the above copyright notice and the
  * following two paragraphs appear in all copies of this software.
  *
  * IN NO EVENT SHALL BROWN UNIVERSITY BE LIABLE TO ANY PARTY FOR
  * DIRECT, INDIRECT, SPECIAL, INCIDENTAL, OR CONSEQUENTIAL DAMAGES ARISING OUT
  * OF THE USE OF THIS SOFTWARE AND ITS DOCUMENTATION, EVEN IF BROWN
  * UNIVERSITY HAS BEEN ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
  *
  * BROWN UNIVERSITY SPECIFICALLY DISCLAIMS ANY WARRANTIES, INCLUDING, BUT NOT
  * LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A
  * PARTICULAR PURPOSE.  THE SOFTWARE PROVIDED HEREUNDER IS ON AN "AS IS"
  * BASIS, AND BROWN UNIVERSITY HAS NO OBLIGATION TO PROVIDE MAINTENANCE,
  * SUPPORT, UPDATES, ENHANCEMENTS, OR MODIFICATIONS.
  */

License: GPL-3
 On Debian systems, the complete text of the GNU General
 Public License version 3 can be found in
 /usr/share/common-licenses/GPL-3.

License: Gareth_McCaughan
  You may use it in anything you like; you may make money
  out of it; you may distribute it in object form or as
  part of an executable without including source code;
  you don't have to credit me. (But it would be nice if
  you did.)

License: SunPro
  Developed at SunPro, a Sun Microsystems, Inc. business.
  Permission to use, copy, modify, and distribute this
  software is freely granted, provided that this notice
  is preserved.

License: PublicDomain_Sam_Lantinga
 Placed in the public domain by Sam Lantinga  4/13/98

License: PublicDomain_David_Ludwig
 placed in the public domain by David Ludwig  3/13/14

License: PublicDomain_Edgar_Simo
 Written by Edgar Simo "bobbens"
 .
 Released under Public Domain.

License: RSA_Data_Security
 ***********************************************************************
 ** utl_md5.c -- the source code for MD5 routines                      **
 ** RSA Data Security, Inc. MD5 Message-Digest Algorithm              **
 ** Created: 2/17/90 RLR                                              **
 ** Revised: 1/91 SRD,AJ,BSK,JT Reference C ver., 7/10 constant corr. **
 ***********************************************************************
 ***********************************************************************
 ** Copyright (C) 1990, RSA Data Security, Inc. All rights reserved.  **
 **                                                                   **
 ** License to copy and use this software is granted provided that    **
 ** it is identified as the "RSA Data Security, Inc. MD5 Message-     **
 ** Digest Algorithm" in all material mentioning or referencing this  **
 ** software or this function.                                        **
 **                                                                   **
 ** License is also granted to make and use derivative works          **
 ** provided that such works are identified as "derived from the RSA  **
 ** Data Security, Inc. MD5 Message-Digest Algorithm" in all          **
 ** material mentioning or referencing the derived work.              **
 **                                                                   **
 ** RSA Data Security, Inc. makes no representations concerning       **
 ** either the merchantability of this software or the suitability    **
 ** of this software for any particular purpose.  It is provided "as  **
 ** is" without express or implied warranty of any kind.              **
 **                                                                   **
 ** These notices must be retained in any copies of any part of this  **
 ** documentation and/or software.                                    **
 ***********************************************************************

License: MIT-open-group
 Permission to use, copy, modify, distribute, and sell this
 software and its documentation for any purpose is hereby granted
 without fee, provided that the above copyright notice appear in
 all copies and that both that copyright notice and this permission
)notice"
R"notice( notice appear in supporting documentation, and that the name of
 the copyright holders not be used in advertising or publicity
 pertaining to distribution of the software without specific,
 written prior permission.  The copyright holders make no
 representations about the suitability of this software for any
 purpose.  It is provided "as is" without express or implied
 warranty.
 .
 THE COPYRIGHT HOLDERS DISCLAIM ALL WARRANTIES WITH REGARD TO THIS
 SOFTWARE, INCLUDING ALL IMPLIED WARRANTIES OF MERCHANTABILITY AND
 FITNESS, IN NO EVENT SHALL THE COPYRIGHT HOLDERS BE LIABLE FOR ANY
 SPECIAL, INDIRECT OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES
 WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER IN
 AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION,
 ARISING OUT OF OR IN CONNECTION WITH THE USE OR PERFORMANCE OF
 THIS SOFTWARE.
Comment: SPDX: MIT-open-group

License: Mozilla-permissive
 Permission to use, copy, modify, distribute, and sell this software and its
 documentation for any purpose is hereby granted without fee, provided that
 the above copyright notice appear in all copies and that both that
 copyright notice and this permission notice appear in supporting
 documentation, and that the name of Mozilla Corporation not be used in
 advertising or publicity pertaining to distribution of the software without
 specific, written prior permission.  Mozilla Corporation makes no
 representations about the suitability of this software for any purpose.  It
 is provided "as is" without express or implied warranty.
 .
 THE COPYRIGHT HOLDERS DISCLAIM ALL WARRANTIES WITH REGARD TO THIS
 SOFTWARE, INCLUDING ALL IMPLIED WARRANTIES OF MERCHANTABILITY AND
 FITNESS, IN NO EVENT SHALL THE COPYRIGHT HOLDERS BE LIABLE FOR ANY
 SPECIAL, INDIRECT OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES
 WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER IN
 AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION, ARISING
 OUT OF OR IN CONNECTION WITH THE USE OR PERFORMANCE OF THIS
 SOFTWARE.
Comment:
 Same as MIT-open-group but with "Mozilla Corporation" instead of
 "The copyright holders"

License: hidapi-orig
 This software may be used by anyone for any reason so
 long as the copyright notice in the source files
 remains intact.)notice"},
        {"libepoxy", "libepoxy0",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: libepoxy
Source: https://github.com/anholt/libepoxy

Files: *
Copyright: 2013-2014 Intel Corporation
License: Expat

Files: registry/*
Copyright: 2013 The Khronos Group Inc.
License: Expat

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining a
 copy of this software and/or associated documentation files (the
 "Materials"), to deal in the Materials without restriction, including
 without limitation the rights to use, copy, modify, merge, publish,
 distribute, sublicense, and/or sell copies of the Materials, and to
 permit persons to whom the Materials are furnished to do so, subject to
 the following conditions:
 .
 The above copyright notice and this permission notice shall be included
 in all copies or substantial portions of the Materials.
 .
 THE MATERIALS ARE PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
 EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
 MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.
 IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY
 CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT,
 TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE
 MATERIALS OR THE USE OR OTHER DEALINGS IN THE MATERIALS.)notice"},
        {"GLM", "libglm-dev",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: glm
Upstream-Contact: Christophe Riccio <glm@g-truc.net>
Source: http://glm.g-truc.net/
Files-Excluded: doc/api

Files: *
Copyright: 2005-2015 G-Truc Creation <https://www.g-truc.net>
License: Expat

Files: debian/*
Copyright: 2016-2019 Guus Sliepen <guus@sliepen.org>
           2019-2020 Carsten Schoenert <c.schoenert@t-online.de>
		   2021 Leandro Cunha <leandrocunha016@gmail.com>
           2022 Andrea Pappacoda <andrea@pappacoda.it>
License: Expat

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining a copy
 of this software and associated documentation files (the "Software"), to deal
 in the Software without restriction, including without limitation the rights
 to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
 copies of the Software, and to permit persons to whom the Software is
 furnished to do so, subject to the following conditions:
 .
 The above copyright notice and this permission notice shall be included in
 all copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
 OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN
 THE SOFTWARE.)notice"},
        {"Assimp", "libassimp5",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: assimp
Upstream-Contact: assimp-discussions@lists.sourceforge.net
Source: https://github.com/assimp/assimp
Files-Excluded:
 *.rc
 *.chm
 */resource.h
 test/models-nonbsd/*
 contrib/unzip/*
 contrib/zlib/*
 contrib/utf8cpp/*
 contrib/stb/*

Files: *
Copyright: 2006-2022, ASSIMP Development Team
License: BSD-3-clause

Files: include/assimp/Compiler/pstdint.h
Copyright: 2005-2007, Paul Hsieh
License: BSD-3-clause

Files: port/PyAssimp/scripts/transformations.py
Copyright: 2006, Christoph Gohlke
  2006-2009, The Regents of the University of California
License: BSD-3-clause

Files: port/PyAssimp/scripts/*3d_viewer*.py
Copyright: 2012-2016, Séverin Lemaignan
License: BSD-3-clause

Files: include/assimp/Hash.h
Copyright: 2004-2008, Paul Hsieh.
  2006-2017, ASSIMP Development Team
License: BSD-3-clause

Files: code/Common/CreateAnimMesh.cpp
Copyright: 2006-2022, ASSIMP Development Team
  2016, The Qt Company Ltd.
License: BSD-3-clause

Files: code/AssetLib/Assjson/*
Copyright: 2011, Alexander C. Gessler
License: BSD-3-clause

Files: code/AssetLib/Assjson/cencode.*
Copyright: NONE
License: public-domain

Files: code/AssetLib/MDC/MDCNormalTable.h
Copyright: 2002, Randy Reddig & seaw0lf
License: BSD-3-clause

Files: code/AssetLib/M3D/*
Copyright: 2006-2022, ASSIMP Development Team
  2019, bzt (bztsrc@gitlab)
License: BSD-3-clause

Files: code/AssetLib/M3D/m3d.h
Copyright: 2019, bzt (bztsrc@gitlab)
License: Expat

Files: cmake-modules/Coveralls*
Copyright: 2014, Joakim Söderberg <joakim.soderberg@gmail.com>
License: Expat

Files: contrib/gtest/*
Copyright: 2003-2015, Google Inc.
License: BSD-3-clause

Files: contrib/android-cmake/*
Copyright: 2014, Pavel Rojtberg
License: BSD-3-clause

Files: contrib/android-cmake/android.toolchain.cmake
Copyright: 2010-2011, Ethan Rublee
 2011-2014, Andrey Kamaev
License: BSD-3-clause

Files: contrib/clipper/*
Copyright: 2010-2011, Angus Johnson
License: BSL-1

Files: contrib/draco/*
Copyright: 2016-2020, The Draco Authors.
License: Apache-2.0

Files: contrib/draco/src/draco/tools/fuzz/*
 contrib/gtest/scripts/upload.py
Copyright: 2007, 2020, Google Inc.
License: Apache-2.0

Files: contrib/poly2tri/*
Copyright: 2009-2010, Poly2Tri Contributors
License: BSD-3-clause

Files: contrib/openddlparser/*
Copyright: 2014-2020, Kim Kulling
License: Expat

Files: contrib/Open3DGC/*
Copyright: 2013, Khaled Mammou - Advanced Micro Devices, Inc.
License: Expat

Files: contrib/Open3DGC/o3dgcArithmeticCodec.*
Copyright:  2004, Amir Said (said@ieee.org) & William A. Pearlman (pearlw@ecse.rpi.edu)
License: BSD-2-clause

Files: contrib/pugixml/*
Copyright: 2006-2022, Arseny Kapoulkine (arseny.kapoulkine@gmail.com)
License: Expat

Files: contrib/rapidjson/*
Copyright: 2002, JSON.org
  2006-2013, Alexander Chemeris
  2015, THL A29 Limited, a Tencent company, and Milo Yip.
License: BSD-3-clause and Expat

Files: contrib/zip/*
Copyright: n/a
License: public-domain
License-Grant:
 This is free and unencumbered software released into the public domain

Files: contrib/zip/cmake/asan-wrapper
Copyright: 2013, Matthew Arsenault
 2015-2016 RWTH Aachen University, Federal Republic of Germany
License: Expat

Files: tools/assimp_cmd/generic_inserter.hpp
Copyright: 2006-2016, ASSIMP Development Team
License: BSL-1

Files: samples/SimpleTexturedDirectx11/*
Copyright: Microsoft Corporation.
License-Grant:
 Upstream (https://github.com/Microsoft/DirectXTex) notes:
 All content and source code for this package are subject to the terms of the MIT
 License.  <http://opensource.org/licenses/MIT>.
License: Expat

Files: test/models/glTF2/glTF-Asset-Generator/*
Copyright: 2017, Gary Hsu
License: Expat

Files: debian/*
Copyright: 2011-2022, IOhannes m zmölnig <umlaeute@debian.org>
License: GPL-3+

Files: debian/patches/*
Copyright: 2011-2021, IOhannes m zmölnig <umlaeute@debian.org>
License: BSD-3-clause

License: BSD-3-clause
 Redistribution and use in source and binary forms, with or without
 modification, is permitted provided that the following conditions are
 met:
 1. Redistributions of source code must retain the above copyright
    notice, this list of conditions and the following disclaimer.
 2. Redistributions in binary form must reproduce the above copyright
    notice, this list of conditions and the following disclaimer in the
    documentation and/or other materials provided with the distribution.
 3. Neither the names of the copyright holders nor the names of its
    contributors may be used to endorse or promote products derived from
    this software without specific prior written permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS
 ``AS IS'' AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT
 LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A
 PARTICULAR PURPOSE ARE DISCLAIMED.  IN NO EVENT SHALL THE REGENTS OR
 CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL,
 EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO,
 PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR
 PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF
 LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING
 NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS
 SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
Comment:
 Some of the files include different license information.
 However, according to an email from one of the core developers at the
 assimp-discussions mailinglist at sourceforge, this information is outdated
 and "all of Assimp is 3-clause BSD with the unfortunate exception of
 ./test/models-nonbsd."
 http://sourceforge.net/mailarchive/message.php?msg_id=27966437
 ./test/models-nonbsd/ has been excluded from the debian source package

License: BSD-2-clause
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions
 are met:
 1. Redistributions of source code must retain the above copyright
    notice, this list of conditions and the following disclaimer.
 2. Redistributions in binary form must reproduce the above copyright
    notice, this list of conditions and the following disclaimer in the
    documentation and/or other materials provided with the distribution.

License: GPL-3+
 This package is free software; you can redistribute it and/or modify it
 under the terms of the GNU General Public License as published by the
 Free Software Foundation; either version 3 of the License, or (at your
 option) any later version.
 .
 This package is distributed in the hope that it will be useful, but
 WITHOUT ANY WARRANTY; without even the implied warranty of
 MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
 General Public License for more details.
Comment:
 On Debian systems, the complete text of the GNU General Public License
 (GPL) version 3 can be found in '/usr/share/common-licenses/GPL-3'.
 .
 You should have received a copy of the GNU General Public License
 along with this program.  If not, see <http://www.gnu.org/licenses/>.

License: Apache-2.0
 Licensed under the Apache License, Version 2.0 (the "License");
 you may not use this file except in compliance with the License.
 You may obtain a copy of the License at
 .
 .     http://www.apache.org/licenses/LICENSE-2.0
 .
 Unless required by applicable law or agreed to in writing, software
 distributed under the License is distributed on an "AS IS" BASIS,
 WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
 See the License for the specific language governing permissions and
 limitations under the License.
Comment:
 On Debian systems, the complete text of the Apache-2.0 license
 can be found in the file '/usr/share/common-licenses/Apache-2.0'.

License: BSL-1
 The Clipper code library, the "Software" (that includes Delphi, C++ & C#
 source code, accompanying samples and documentation), has been released
 under the following license, terms and conditions:
 .
 Boost Software License - Version 1.0 - August 17th, 2003
 http://www.boost.org/LICENSE_1_0.txt
 .
 Permission is hereby granted, free of charge, to any person or
 organization obtaining a copy of the software and accompanying
 documentation covered by this license (the "Software") to use, reproduce,
 display, distribute, execute, and transmit the Software, and to prepare
 derivative works of the Software, and to permit third-parties to whom the
 Software is furnished to do so, all subject to the following:
 .
 The copyright notices in the Software and this entire statement, including
 the above license grant, this restriction and the following disclaimer,
 must be included in all copies of the Software, in whole or in part, and
 all derivative works of the Software, unless such copies or derivative
 works are solely in the form of machine-executable object code generated
 by a source language processor.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE, TITLE AND NON-INFRINGEMENT. IN NO EVENT
 SHALL THE COPYRIGHT HOLDERS OR ANYONE DISTRIBUTING THE SOFTWARE BE LIABLE
 FOR ANY DAMAGES OR OTHER LIABILITY, WHETHER IN CONTRACT, TORT OR
 OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE
 USE OR OTHER DEALINGS IN THE SOFTWARE.

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining a
 copy of this software and associated documentation files (the "Software"),
 to deal in the Software without restriction, including without limitation
 the rights to use, copy, modify, merge, publish, distribute, sublicense,
 and/or sell copies of the Software, and to permit persons to whom the
 Software is furnished to do so, subject to the following conditions:
 .
 The above copyright notice and this permission notice shall be included in
 all copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
 FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS
 IN THE SOFTWARE.

License: public-domain
 This is free and unencumbered software released into the public domain.
 .
 Anyone is free to copy, modify, publish, use, compile, sell, or
 distribute this software, either in source code form or as a compiled
 binary, for any purpose, commercial or non-commercial, and by any
 means.
 .
 In jurisdictions that recognize copyright laws, the author or authors
 of this software dedicate any and all copyright interest in the
 software to the public domain. We make this dedication for the benefit
 of the public at large and to the detriment of our heirs and
 successors. We intend this dedication to be an overt act of
 relinquishment in perpetuity of all present and future rights to this
 software under copyright law.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
 EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
 MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.
 IN NO EVENT SHALL THE AUTHORS BE LIABLE FOR ANY CLAIM, DAMAGES OR
 OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE,
 ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR
 OTHER DEALINGS IN THE SOFTWARE.
 .
 For more information, please refer to <http://unlicense.org/>)notice"},
        {"stb", "libstb0",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: stb
Upstream-Contact: Sean Barrett <sean@nothings.org>
Source: https://github.com/nothings/stb
Files-Excluded: tests/oversample/oversample.exe

Files: *
Copyright: 2014-2022 Sean Barrett <sean@nothings.org>
License: public-domain or Expat

Files: deprecated/rrsprintf.h
Copyright: 2015 Jeff Roberts
License: public-domain
 Originally written by Jeff Roberts at RAD Game Tools - 2015/10/20. 
 Hereby placed in public domain.

Files: tests/caveview/glext.h
Copyright: 2013 The Khronos Group Inc.
License: Expat

Files: tests/pngsuite/*
Copyright: 1996-2011 Willem van Schaik
License: public-domain
 Permission to use, copy, modify and distribute these images for any
 purpose and without fee is hereby granted.

Files: debian/*
Copyright: 2018-2022 Yangfl <mmyangfl@gmail.com>
License: public-domain or Expat

Files: debian/patches/0001-Makefile-refactor.patch
Copyright: 2018-2022 Yangfl <mmyangfl@gmail.com>
Copyright: 2022 David (Plasma) Paul <davidpaul@librem.one>
License: public-domain or Expat

License: public-domain
 This is free and unencumbered software released into the public domain.
 Anyone is free to copy, modify, publish, use, compile, sell, or distribute this 
 software, either in source code form or as a compiled binary, for any purpose, 
 commercial or non-commercial, and by any means.
 .
 In jurisdictions that recognize copyright laws, the author or authors of this 
 software dedicate any and all copyright interest in the software to the public 
 domain. We make this dedication for the benefit of the public at large and to 
 the detriment of our heirs and successors. We intend this dedication to be an 
 overt act of relinquishment in perpetuity of all present and future rights to 
 this software under copyright law.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR 
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, 
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE 
 AUTHORS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN 
 ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION 
 WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining a
 copy of this software and associated documentation files (the "Software"),
 to deal in the Software without restriction, including without limitation
 the rights to use, copy, modify, merge, publish, distribute, sublicense,
 and/or sell copies of the Software, and to permit persons to whom the
 Software is furnished to do so, subject to the following conditions:
 .
 The above copyright notice and this permission notice shall be included
 in all copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
 OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
 MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.
 IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY
 CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT,
 TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE
 SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.)notice"},
        {"FreeType", "libfreetype6",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: FreeType
Upstream-Contact: freetype-devel@nongnu.org
Source: https://freetype.org/download.html
Files-Excluded: docs/reference/assets/javascripts
Comment: The files in this path have been removed because they are minified
         JavaScript files and are incompatible with the DFSG.

Files: *
Copyright: 1996-2022 David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: vms_make.com
Copyright: 1996-2022 David Turner, Robert Wilhelm and Werner Lemberg
           2001, 2002 Francesco Zappa Nardelli
           2010-2019 Joel Klinghed
License: FTL and MIT

Files: builds/amiga/*
Copyright: 2005-2022 Werner Lemberg and Detlef Würkner
License: FTL

Files: builds/amiga/src/base/*
Copyright: 1996-2022 David Turner, Robert Wilhelm, Werner Lemberg and Detlef Würkner
License: FTL

Files: builds/cmake/FindHarfBuzz.cmake
Copyright: 2012 Intel Corporation
           2019 Sony Interactive Entertainment Inc.
License: BSD-3-Clause

Files: builds/mac/ftmac.c
       include/freetype/ftmac.h
       src/base/ftmac.c
Copyright: 1996-2022 Just van Rossum, David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: builds/unix/ax_compare_version.m4
Copyright: 2008 Tim Toolan
License: FSFAP

Files: builds/unix/ax_prog_python_version.m4
Copyright: 2009 Francesco Salvestrini
License: FSFAP

Files: builds/unix/ax_pthread.m4
Copyright: 2008 Steven G. Johnson
           2011 Daniel Richard G.
           2019 Marc Stevens
License: GPL-3+

Files: builds/unix/install-sh
Copyright: 1994 X Consortium
License: MIT

Files: builds/unix/pkg.m4
Copyright: 2004 Scott James Remnant <scott@netsplit.com>
License: GPL-2+

Files: debian/*
Copyright: 1996-2019 Christoph Lameter, Anthony Fok, Steve Langasek, et al.
           2018-2023 Hugh McMaster
License: GPL-2+

Files: docs/DOCGUIDE
       src/sfnt/sfwoff2.c
       src/sfnt/sfwoff2.h
       src/sfnt/woff2tags.c
       src/sfnt/woff2tags.h
Copyright: 2018-2022 Nikhil Ramakrishnan, David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: docs/INSTALL.CROSS
       ft2demos/mac/ftoldmac.c
Copyright: 1996-2022 Suzuki Toshiya, David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: docs/reference/*
Copyright: The FreeType Project
License: FTL

Files: ft2demos/graph/beos/grbeos.cpp
Copyright: 2001-2022 Michael Pfeiffer
License: FTL

Files: ft2demos/graph/graph.h
       ft2demos/graph/grdevice.h
       ft2demos/graph/grobjs.h
       ft2demos/graph/grtypes.h
Copyright: 1999-2022 The FreeType Development Team
License: FTL

Files: ft2demos/graph/grswizzle.c
Copyright: None
License: Public-Domain
         "this filtering code is explicitly placed in the public domain !!"

Files: ft2demos/graph/mac/grmac.c
Copyright: 1999-2022 Just van Rossum, Antoine Leca,
                     David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: ft2demos/graph/win32/grwin32.c
       ft2demos/graph/win32/grwin32.h
       ft2demos/graph/x11/grx11.c
       ft2demos/graph/x11/grx11.h
Copyright: 1999-2022 Antoine Leca, David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: ft2demos/mac/getargv.c
Copyright: 1991-2022 Stichting Mathematisch Centrum
License: MIT

Files: ft2demos/src/ftinspect/ftinspect.cpp
       ft2demos/src/ftinspect/maingui.cpp
       ft2demos/src/ftinspect/maingui.hpp
       ft2demos/src/ftinspect/engine/*
       ft2demos/src/ftinspect/rendering/*
       ft2demos/src/ftinspect/widgets/*
       src/tools/update-copyright-year
Copyright: 2015-2022 Werner Lemberg
License: FTL

Files: ft2demos/src/ftsdf.c
Copyright: 2021-2022 David Turner, Robert Wilhelm, Werner Lemberg and Anuj Verma
License: FTL

Files: ft2demos/src/md5.c
       ft2demos/src/md5.h
Copyright: None
License: Public-Domain
         "No copyright is claimed, and the software is hereby placed in the public domain."

Files: ft2demos/src/mlgetopt.c
       ft2demos/src/mlgetopt.h
Copyright: None
License: Public-Domain
         "This code is hereby expressly placed in the public domain."

Files: ft2demos/src/rsvg-port.c
       ft2demos/src/rsvg-port.h
Copyright: 2022 David Turner, Robert Wilhelm, Werner Lemberg and Moazin Khatti
License: FTL

Files: ft2docs/docs/tutorial/example2.cpp
       ft2docs/docs/tutorial/example3.cpp
       ft2docs/docs/tutorial/example4.cpp
Copyright: None
License: Public-Domain
         "Public domain."

Files: ft2docs/docs/tutorial/example5.cpp
Copyright: 2016-2018 Static Jobs LLC
License: MIT

Files: include/freetype/ftbzip2.h
       src/bzip2/*
Copyright: 2010-2022 Joel Klinghed
License: FTL

Files: include/freetype/ftcid.h
       include/freetype/internal/services/svcid.h
       src/base/ftcid.c
Copyright: 2007-2022 Derek Clegg and Michael Toftdal
License: FTL

Files: include/freetype/ftgxval.h
       include/freetype/internal/services/svgxval.h
       include/freetype/internal/services/svttcmap.h
       src/base/ftgxval.c
Copyright: 2003-2022 Masatake Yamato, Red Hat K.K.,
                     David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: include/freetype/internal/fthash.h
       src/base/fthash.c
Copyright: 2000 Computing Research Labs, New Mexico State University
           2001-2015 Francesco Zappa Nardelli
License: MIT

Files: include/freetype/internal/ftrfork.h
       src/base/ftrfork.c
Copyright: 2004-2022 Masatake Yamato, Redhat K.K.
License: FTL

Files: include/freetype/internal/svginterface.h
       include/freetype/otsvg.h
       src/sfnt/ttsvg.c
       src/sfnt/ttsvg.h
       src/svg/ftsvg.c
       src/svg/ftsvg.h
       src/svg/module.mk
       src/svg/rules.mk
       src/svg/svg.c
       src/svg/svgtypes.h
Copyright: 2022 David Turner, Robert Wilhelm, Werner Lemberg and Moazin Khatti
License: FTL

Files: src/sfnt/ttcmapc.h
Copyright: 2009-2022 Oran Agra and Mickey Gabel
License: FTL

Files: ft2demos/graph/gblender.h
       include/freetype/internal/services/svttglyf.h
       src/base/ftpatent.c
       src/lzw/ftzopen.c
       src/lzw/ftzopen.h
Copyright: 2002-2022 David Turner
License: FTL

Files: include/dlg/*
       src/dlg/dlg.c
Copyright: 2019 nyorain
License: BSL-1.0

Files: src/autofit/afindic.c
       src/autofit/afindic.h
Copyright: 2007-2022 Rahul Bhalerao
License: FTL

Files: src/base/ftbase.h
Copyright: 2008-2022 David Turner, Robert Wilhelm, Werner Lemberg and Suzuki Toshiya
License: FTL

Files: src/base/fterrors.c
Copyright: 2018-2022 Armin Hasitzka, David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: src/base/md5.c
       src/base/md5.h
Copyright: None
License: Public-Domain
         "No copyright is claimed, and the software is hereby placed in the public domain."

Files: src/bdf/bdf.c
       src/bdf/bdfdrivr.c src/bdf/bdfdrivr.h
       src/bdf/bdferror.h
       src/bdf/module.mk
       src/bdf/README
       src/bdf/rules.mk
       src/pcf/module.mk
       src/pcf/pcf.c src/pcf/pcf.h
       src/pcf/pcfdrivr.c src/pcf/pcfdrivr.h
       src/pcf/pcfread.c src/pcf/pcfread.h
       src/pcf/pcfutil.h
       src/pcf/README
       src/pcf/rules.mk
Copyright: 2000-2014 Francesco Zappa Nardelli
License: MIT

Files: src/bdf/bdf.h
       src/bdf/bdflib.c
Copyright: 2000 Computing Research Labs, New Mexico State University
           2001-2014 Francesco Zappa Nardelli
License: MIT

Files: src/gxvalid/*
Copyright: 2004-2022 Suzuki Toshiya, Masatake Yamato, Red Hat K.K.,
                     David Turner, Robert Wilhelm and Werner Lemberg
License: FTL

Files: src/gxvalid/gxvfgen.c
Copyright: 2004-2022 Masatake Yamato, Redhat K.K.
License: FTL

Files: src/gzip/adler32.c
       src/gzip/crc32.c
       src/gzip/gzguts.h
       src/gzip/infback.c
       src/gzip/inffast.c
       src/gzip/inffast.h
       src/gzip/inflate.c
       src/gzip/inflate.h
       src/gzip/inftrees.c
       src/gzip/inftrees.h
Copyright: 1995-2022 Mark Adler
License: Zlib

Files: src/gzip/ftzconf.h
       src/gzip/zlib.h
       src/gzip/zutil.h
Copyright: 1995-2022 Jean-loup Gailly and Mark Adler
License: Zlib

Files: src/gzip/zutil.c
Copyright: 1995-2017 Jean-loup Gailly
License: Zlib

Files: src/lzw/ftlzw.c
       src/lzw/rules.mk
Copyright: 2004-2022 Albert Chin-A-Young
License: FTL

Files: src/pcf/pcfutil.c
Copyright: 1990, 1994, 1998 The Open Group
License: OpenGroup-BSD-like

Files: src/psaux/psarrst.c
       src/psaux/psarrst.h
       src/psaux/psblues.c
       src/psaux/psblues.h
       src/psaux/pserror.c
       src/psaux/pserror.h
       src/psaux/psfixed.h
       src/psaux/psfont.c
       src/psaux/psfont.h
       src/psaux/psft.c
       src/psaux/psft.h
       src/psaux/psglue.h
       src/psaux/pshints.c
       src/psaux/pshints.h
       src/psaux/psintrp.c
       src/psaux/psintrp.h
       src/psaux/psread.c
       src/psaux/psread.h
       src/psaux/psstack.c
       src/psaux/psstack.h
       src/psaux/pstypes.h
Copyright: 2006-2014 Adobe Systems Incorporated
License: FTL

Files: src/sfnt/pngshim.c
       src/sfnt/pngshim.h
Copyright: 2013-2022 Google, Inc.
License: FTL

Files: src/sfnt/ttcolr.c
Copyright: 2018-2022 David Turner, Robert Wilhelm, Dominik Röttsches and Werner Lemberg
License: FTL

Files: src/sfnt/ttsbit.c
Copyright: 2005-2022 David Turner, Robert Wilhelm and Werner Lemberg
           2013 Google, Inc.
License: FTL

Files: src/tools/apinames.c
       src/tools/chktrcmp.py
Copyright: None
License: Public-Domain
         "This code is explicitly placed into the public domain."

Files: src/tools/ftrandom/ftrandom.c
Copyright: 2005, 2007, 2008, 2013 George Williams
License: BSD-3-Clause

Files: src/truetype/ttgxvar.c
       src/truetype/ttgxvar.h
Copyright: 2004-2022 David Turner, Robert Wilhelm, Werner Lemberg and George Williams
License: FTL

Files: src/type42/t42drivr.c
       src/type42/t42drivr.h
       src/type42/t42objs.c
       src/type42/t42objs.h
       src/type42/t42parse.c
       src/type42/t42parse.h
       src/type42/t42types.h
Copyright: 2002-2022 Roberto Alameda
License: FTL

Files: src/winfonts/winfnt.c
Copyright: 1996-2022 David Turner, Robert Wilhelm and Werner Lemberg
           2003 Huw D M Davies for Codeweavers
           2007 Dmitry Timoshkov for Codeweavers
License: FTL

Files: src/winfonts/winfnt.h
Copyright: 1996-2022 David Turner, Robert Wilhelm and Werner Lemberg
           2007 Dmitry Timoshkov for Codeweavers
License: FTL

License: BSD-3-Clause
  Redistribution and use in source and binary forms, with or without
  modification, are permitted provided that the following conditions are met:
 .
  1. Redistributions of source code must retain the above copyright notice,
     this list of conditions and the following disclaimer.
 .
  2. Redistributions in binary form must reproduce the above copyright notice,
     this list of conditions and the following disclaimer in the documentation
     and/or other materials provided with the distribution.
 .
  3. Neither the name of the copyright holder nor the names of its contributors
     may be used to endorse or promote products derived from this software
     without specific prior written permission.
 .
  THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS"
  AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
  IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
  ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE
  LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
  CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
  SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS
  INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN
  CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE)
  ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF
  THE POSSIBILITY OF SUCH DAMAGE.

License: BSL-1.0
  Permission is hereby granted, free of charge, to any person or organization
)notice"
R"notice(  obtaining a copy of the software and accompanying documentation covered by
  this license (the "Software") to use, reproduce, display, distribute,
  execute, and transmit the Software, and to prepare derivative works of the
  Software, and to permit third-parties to whom the Software is furnished to
  do so, all subject to the following:
 .
  The copyright notices in the Software and this entire statement, including
  the above license grant, this restriction and the following disclaimer,
  must be included in all copies of the Software, in whole or in part, and
  all derivative works of the Software, unless such copies or derivative
  works are solely in the form of machine-executable object code generated by
  a source language processor.
 .
  THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
  IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
  FITNESS FOR A PARTICULAR PURPOSE, TITLE AND NON-INFRINGEMENT. IN NO EVENT
  SHALL THE COPYRIGHT HOLDERS OR ANYONE DISTRIBUTING THE SOFTWARE BE LIABLE
  FOR ANY DAMAGES OR OTHER LIABILITY, WHETHER IN CONTRACT, TORT OR OTHERWISE,
  ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
  DEALINGS IN THE SOFTWARE.

License: FSFAP
  Copying and distribution of this file, with or without modification,
  are permitted in any medium without royalty provided the copyright
  notice and this notice are preserved. This file is offered as-is,
  without any warranty.

License: FTL
                    The FreeType Project LICENSE
                    ----------------------------
 .
                            2006-Jan-27
 .
                    Copyright 1996-2002, 2006 by
          David Turner, Robert Wilhelm, and Werner Lemberg
 .
 .
 .
 Introduction
 ============
 .
  The FreeType  Project is distributed in  several archive packages;
  some of them may contain, in addition to the FreeType font engine,
  various tools and  contributions which rely on, or  relate to, the
  FreeType Project.
 .
  This  license applies  to all  files found  in such  packages, and
  which do not  fall under their own explicit  license.  The license
  affects  thus  the  FreeType   font  engine,  the  test  programs,
  documentation and makefiles, at the very least.
 .
  This  license   was  inspired  by  the  BSD,   Artistic,  and  IJG
  (Independent JPEG  Group) licenses, which  all encourage inclusion
  and  use of  free  software in  commercial  and freeware  products
  alike.  As a consequence, its main points are that:
 .
    o We don't promise that this software works. However, we will be
      interested in any kind of bug reports. (`as is' distribution)
 .
    o You can  use this software for whatever you  want, in parts or
      full form, without having to pay us. (`royalty-free' usage)
 .
    o You may not pretend that  you wrote this software.  If you use
      it, or  only parts of it,  in a program,  you must acknowledge
      somewhere  in  your  documentation  that  you  have  used  the
      FreeType code. (`credits')
 .
  We  specifically  permit  and  encourage  the  inclusion  of  this
  software, with  or without modifications,  in commercial products.
  We  disclaim  all warranties  covering  The  FreeType Project  and
  assume no liability related to The FreeType Project.
 .
 .
  Finally,  many  people  asked  us  for  a  preferred  form  for  a
  credit/disclaimer to use in compliance with this license.  We thus
  encourage you to use the following text:
 .
   """
    Portions of this software are copyright © <year> The FreeType
    Project (www.freetype.org).  All rights reserved.
   """
 .
  Please replace <year> with the value from the FreeType version you
  actually use.
 .
 .
 Legal Terms
 ===========
 .
  0. Definitions
  --------------
 .
  Throughout this license,  the terms `package', `FreeType Project',
  and  `FreeType  archive' refer  to  the  set  of files  originally
  distributed  by the  authors  (David Turner,  Robert Wilhelm,  and
  Werner Lemberg) as the `FreeType Project', be they named as alpha,
  beta or final release.
 .
  `You' refers to  the licensee, or person using  the project, where
  `using' is a generic term including compiling the project's source
  code as  well as linking it  to form a  `program' or `executable'.
  This  program is  referred to  as  `a program  using the  FreeType
  engine'.
 .
  This  license applies  to all  files distributed  in  the original
  FreeType  Project,   including  all  source   code,  binaries  and
  documentation,  unless  otherwise  stated   in  the  file  in  its
  original, unmodified form as  distributed in the original archive.
  If you are  unsure whether or not a particular  file is covered by
  this license, you must contact us to verify this.
 .
  The FreeType  Project is copyright (C) 1996-2000  by David Turner,
  Robert Wilhelm, and Werner Lemberg.  All rights reserved except as
  specified below.
 .
  1. No Warranty
  --------------
 .
  THE FREETYPE PROJECT  IS PROVIDED `AS IS' WITHOUT  WARRANTY OF ANY
  KIND, EITHER  EXPRESS OR IMPLIED,  INCLUDING, BUT NOT  LIMITED TO,
  WARRANTIES  OF  MERCHANTABILITY   AND  FITNESS  FOR  A  PARTICULAR
  PURPOSE.  IN NO EVENT WILL ANY OF THE AUTHORS OR COPYRIGHT HOLDERS
  BE LIABLE  FOR ANY DAMAGES CAUSED  BY THE USE OR  THE INABILITY TO
  USE, OF THE FREETYPE PROJECT.
 .
  2. Redistribution
  -----------------
 .
  This  license  grants  a  worldwide, royalty-free,  perpetual  and
  irrevocable right  and license to use,  execute, perform, compile,
  display,  copy,   create  derivative  works   of,  distribute  and
  sublicense the  FreeType Project (in  both source and  object code
  forms)  and  derivative works  thereof  for  any  purpose; and  to
  authorize others  to exercise  some or all  of the  rights granted
  herein, subject to the following conditions:
 .
    o Redistribution of  source code  must retain this  license file
      (`FTL.TXT') unaltered; any  additions, deletions or changes to
      the original  files must be clearly  indicated in accompanying
      documentation.   The  copyright   notices  of  the  unaltered,
      original  files must  be  preserved in  all  copies of  source
      files.
 .
    o Redistribution in binary form must provide a  disclaimer  that
      states  that  the software is based in part of the work of the
      FreeType Team,  in  the  distribution  documentation.  We also
      encourage you to put an URL to the FreeType web page  in  your
      documentation, though this isn't mandatory.
 .
  These conditions  apply to any  software derived from or  based on
  the FreeType Project,  not just the unmodified files.   If you use
  our work, you  must acknowledge us.  However, no  fee need be paid
  to us.
 .
  3. Advertising
  --------------
 .
  Neither the  FreeType authors and  contributors nor you  shall use
  the name of the  other for commercial, advertising, or promotional
  purposes without specific prior written permission.
 .
  We suggest,  but do not require, that  you use one or  more of the
  following phrases to refer  to this software in your documentation
  or advertising  materials: `FreeType Project',  `FreeType Engine',
  `FreeType library', or `FreeType Distribution'.
 .
  As  you have  not signed  this license,  you are  not  required to
  accept  it.   However,  as  the FreeType  Project  is  copyrighted
  material, only  this license, or  another one contracted  with the
  authors, grants you  the right to use, distribute,  and modify it.
  Therefore,  by  using,  distributing,  or modifying  the  FreeType
  Project, you indicate that you understand and accept all the terms
  of this license.
 .
  4. Contacts
  -----------
 .
  There are two mailing lists related to FreeType:
 .
    o freetype@nongnu.org
 .
      Discusses general use and applications of FreeType, as well as
      future and  wanted additions to the  library and distribution.
      If  you are looking  for support,  start in  this list  if you
      haven't found anything to help you in the documentation.
 .
    o freetype-devel@nongnu.org
 .
      Discusses bugs,  as well  as engine internals,  design issues,
      specific licenses, porting, etc.
 .
  Our home page can be found at
 .
    https://www.freetype.org
 .
 .

License: GPL-2+
  This program is free software; you can redistribute it and/or modify
  it under the terms of the GNU General Public License as published by
  the Free Software Foundation; either version 2 of the License, or
  (at your option) any later version.
 .
  This program is distributed in the hope that it will be useful,
  but WITHOUT ANY WARRANTY; without even the implied warranty of
  MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
  GNU General Public License for more details.
 .
  You should have received a copy of the GNU General Public License
  along with this program;  if not, write to the Free Software
  Foundation, Inc., 51 Franklin St, Fifth Floor, Boston,
  MA 02110-1301, USA.
 .
  On Debian GNU/Linux systems, the complete text of the GNU General
  Public License version 2 can be found in
  `/usr/share/common-licenses/GPL-2'.

License: GPL-3+
  This program is free software: you can redistribute it and/or modify
  it under the terms of the GNU General Public License as published by
  the Free Software Foundation, either version 3 of the License, or
  (at your option) any later version.
 .
  This program is distributed in the hope that it will be useful,
  but WITHOUT ANY WARRANTY; without even the implied warranty of
  MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
  GNU General Public License for more details.
 .
  You should have received a copy of the GNU General Public License
  along with this program.  If not, see <http://www.gnu.org/licenses/>.
 .
  On Debian GNU/Linux systems, the complete text of the GNU General
  Public License version 3 can be found in
  `/usr/share/common-licenses/GPL-3'.

License: MIT
  Permission is hereby granted, free of charge, to any person obtaining a copy
  of this software and associated documentation files (the "Software"), to deal
  in the Software without restriction, including without limitation the rights
  to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
  copies of the Software, and to permit persons to whom the Software is
  furnished to do so, subject to the following conditions:
 .
  The above copyright notice and this permission notice shall be included in
  all copies or substantial portions of the Software.
 .
  THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
  IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
  FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
  AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
  LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
  OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
  SOFTWARE.

License: OpenGroup-BSD-like
  Permission to use, copy, modify, distribute, and sell this software and its
  documentation for any purpose is hereby granted without fee, provided that
  the above copyright notice appear in all copies and that both that
  copyright notice and this permission notice appear in supporting
  documentation.
 .
  The above copyright notice and this permission notice shall be included in
  all copies or substantial portions of the Software.
 .
  THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
  IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
  FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.  IN NO EVENT SHALL THE
  OPEN GROUP BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN
  AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
)notice"
R"notice(  CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
 .
  Except as contained in this notice, the name of The Open Group shall not be
  used in advertising or otherwise to promote the sale, use or other dealings
  in this Software without prior written authorization from The Open Group.

License: Zlib
  This software is provided 'as-is', without any express or implied
  warranty.  In no event will the authors be held liable for any damages
  arising from the use of this software.
 .
  Permission is granted to anyone to use this software for any purpose,
  including commercial applications, and to alter it and redistribute it
  freely, subject to the following restrictions:
 .
  1. The origin of this software must not be misrepresented; you must not
     claim that you wrote the original software. If you use this software
     in a product, an acknowledgment in the product documentation would be
     appreciated but is not required.
  2. Altered source versions must be plainly marked as such, and must not be
     misrepresented as being the original software.
  3. This notice may not be removed or altered from any source distribution.)notice"},
        {"Bullet", "libbullet3.24",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Bullet
Upstream-Contact: Erwin Coumans
Source: http://www.bulletphysics.org
Files-Excluded:
 build3
 data
 examples
 docs/Bullet_User_Manual.pdf
 docs/GPU_rigidbody_using_OpenCL.pdf
 docs/pybullet_quickstart_guide
 docs/pybullet_quickstartguide.pdf
Comment:
 The source tarball was repacked because it contained files without source
 or software which has already been packaged for Debian. Please use
 debian/rules get-orig-source to retrieve the DFSG compatible sources.
 .
 The Bullet project was started by Erwin Coumans but many other people have
 made a contribution to it in the past. Please refer to the AUTHORS.txt file in
 the source package for more information.

Files: *
Copyright: 2001,2002         Russell L. Smith
           2000-2006,        Lee Thomason
           2003-2006,        Gino van den Bergen
           2003-2006, 2008,  Stan Melax
           2006-2007,        Erin Catto
           2006,             Simon Hobbs
           2007,             Starbreeze Studios
           2007,             Francisco Leon Najera
           2006, 2007        Sony Computer Entertainment Inc.
           2001-2008,        Pierre Terdiman
           2006-2009, 2011   Charlie C
           2012,             Advanced Micro Devices, Inc.
           2011,             Apple Inc.
           2011,             Ole Kniemeyer, MAXON
           2011-2013,        Steven Thompson
           2003-2020,        Erwin Coumans
           2015,             Google Inc.
           2002-2006,        Marcus Geelnard
           2006-2016,        Camilla Löwy <elmindreda@glfw.org>
License: Zlib

Files: Extras/obj2sdf/obj2sdf.cpp
Copyright: 2018              Erwin Coumans
License: Zlib

Files: test/OpenCL/RadixSortBenchmark/main.cpp
Copyright: 2010, Duane Merrill
           2013, The Johns Hopkins University / Applied Physics Laboratory
License: Apache-2.0

Files: src/Bullet3Collision/NarrowPhaseCollision/shared/b3MprPenetration.h
       src/Bullet3OpenCL/NarrowphaseCollision/kernels/mprKernels.h
       src/BulletCollision/NarrowPhaseCollision/btMprPenetration.h
Copyright: 2012, Daniel Fiser <danfis@danfis.cz>
License: BSD-2-clause

Files: Extras/ConvexDecomposition/*
       test/gtest-1.7.0/*
       test/Bullet2/vectormath/sse/boolInVec.h
       test/Bullet2/vectormath/sse/floatInVec.h
       test/Bullet2/vectormath/sse/mat_aos.h
       test/Bullet2/vectormath/sse/quat_aos.h
       test/Bullet2/vectormath/sse/vec_aos.h
       test/Bullet2/vectormath/sse/vecidx_aos.h
       test/Bullet2/vectormath/sse/vectormath_aos.h
       Extras/HACD/*
       Extras/VHACD/inc/vhacdCircularList.h
       Extras/VHACD/inc/vhacdICHull.h
       Extras/VHACD/inc/vhacdManifoldMesh.h
       Extras/VHACD/inc/vhacdMesh.h
       Extras/VHACD/inc/vhacdSArray.h
       Extras/VHACD/inc/vhacdTimer.h
       Extras/VHACD/inc/vhacdVector.h
       Extras/VHACD/inc/vhacdVHACD.h
       Extras/VHACD/inc/vhacdVolume.h
       Extras/VHACD/public/VHACD.h
       Extras/VHACD/src/VHACD.cpp
       Extras/VHACD/src/vhacdICHull.cpp
       Extras/VHACD/src/vhacdManifoldMesh.cpp
       Extras/VHACD/src/vhacdMesh.cpp
       Extras/VHACD/src/vhacdVolume.cpp
       Extras/VHACD/test/inc/oclHelper.h
       Extras/VHACD/test/src/main.cpp
       Extras/VHACD/test/src/oclHelper.cpp
Copyright: 2004,             Open Dynamics Framework Group
           2005, 2007, 2008, Google Inc.
           2006, 2007,       Sony Computer Entertainment Inc.
           2013,             Willow Garage, Inc
           2014,             Open Source Robotics Foundation, Inc
           2015,             Clearpath Robotics, Inc.
           2011,             Khaled Mamou
           2009-2013,        A. Hornung, University of Freiburg
License: BSD-3-clause

Files: src/clew/clew.h
       Extras/VHACD/inc/vhacdMutex.h
Copyright: 2008-2009, The Khronos Group Inc.
           2009,      John W. Ratcliff
License: Expat

Files: Extras/Serialize/makesdna/makesdna.cpp
Copyright: 2001-2002, NaN Holding BV
           1999-2005, Id Software Inc
License: GPL-2+

Files: src/clew/clew.c
Copyright: 2009, Organic Vectory B.V, George van Venrooij
License: BSL-1.0

Files: src/BulletDynamics/Vehicle/*
Copyright: 2005, Erwin Coumans
License: GNU-All-Permissive-License
 Permission to use, copy, modify, distribute and sell this software and its
 documentation for any purpose is hereby granted without fee, provided that the
 above copyright notice appear in all copies. Erwin Coumans makes no
 representations about the suitability of this software for any purpose. It is
 provided "as is" without express or implied warranty.

Files: src/BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.cpp
       src/Bullet3OpenCL/NarrowphaseCollision/b3VoronoiSimplexSolver.cpp
Copyright: 2003-2006, Erwin Coumans
           2005,      Elsevier Inc
License: Zlib and Elsevier-CDROM-License

Files: debian/*
Copyright: 2013-2020, Markus Koschany <apo@debian.org>
License: Zlib

License: Zlib
 This software is provided 'as-is', without any express or implied warranty.
 In no event will the authors be held liable for any damages arising from
 the use of this software.
 Permission is granted to anyone to use this software for any purpose,
 including commercial applications, and to alter it and redistribute it
 freely, subject to the following restrictions:
 .
 1. The origin of this software must not be misrepresented; you must not
    claim that you wrote the original software. If you use this software in
    a product, an acknowledgment in the product documentation would be
    appreciated but is not required.
 2. Altered source versions must be plainly marked as such, and must not be
    misrepresented as being the original software.
 3. This notice may not be removed or altered from any source distribution.

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining
 a copy of this software and associated documentation files (the
 "Software"), to deal in the Software without restriction, including
 without limitation the rights to use, copy, modify, merge, publish,
 distribute, sublicense, and/or sell copies of the Software, and to
 permit persons to whom the Software is furnished to do so, subject to
 the following conditions:
 .
 The above copyright notice and this permission notice shall be included
 in all copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
 EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
 MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.
 IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY
 CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT,
 TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE
 SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.

License: GPL-2+
 This package is free software; you can redistribute it and/or modify
 it under the terms of the GNU General Public License 2 as published by
 the Free Software Foundation; either version 2 of the License, or
 (at your option) any later version.
 .
 This package is distributed in the hope that it will be useful,
 but WITHOUT ANY WARRANTY; without even the implied warranty of
 MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
 GNU General Public License for more details.
 .
 You should have received a copy of the GNU General Public License
 along with this program. If not, see <http://www.gnu.org/licenses/>
 .
 On Debian systems, the complete text of the GNU General
 Public License version 2 can be found in "/usr/share/common-licenses/GPL-2".

License: BSD-2-clause
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions
 are met:
 .
 Redistributions of source code must retain the above copyright
 notice, this list of conditions and the following disclaimer.
 .
 Redistributions in binary form must reproduce the above copyright
 notice, this list of conditions and the following disclaimer in the
 documentation and/or other materials provided with the distribution.
 .
 THIS SOFTWARE IS PROVIDED BY THE AUTHOR ``AS IS'' AND ANY
 EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
 IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR
 PURPOSE ARE DISCLAIMED.  IN NO EVENT SHALL THE AUTHOR OR
 CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL,
 EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO,
 PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR
 PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY
 OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT
 (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE
 OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.

License: BSD-3-clause
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions
 are met:
 .
 Redistributions of source code must retain the above copyright
 notice, this list of conditions and the following disclaimer.
 .
 Redistributions in binary form must reproduce the above copyright
 notice, this list of conditions and the following disclaimer in the
 documentation and/or other materials provided with the distribution.
 .
 Neither the name of the original author; nor the names of any contributors
 may be used to endorse or promote products derived from this software
 without specific prior written permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS
 "AS IS" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT
 LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR
 A PARTICULAR PURPOSE ARE DISCLAIMED.  IN NO EVENT SHALL THE COPYRIGHT OWNER
 OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL,
 EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO,
 PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR
 PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF
 LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING
 NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS
 SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.

License: Apache-2.0
 On Debian systems the complete license text of the Apache license 2.0 can be
 found in /usr/share/common-licenses/Apache-2.0.

License: BSL-1.0
 Permission is hereby granted, free of charge, to any person or organization
 obtaining a copy of the software and accompanying documentation covered by
 this license (the "Software") to use, reproduce, display, distribute,
 execute, and transmit the Software, and to prepare derivative works of the
 Software, and to permit third-parties to whom the Software is furnished to
 do so, all subject to the following:
 .
 The copyright notices in the Software and this entire statement, including
 the above license grant, this restriction and the following disclaimer,
 must be included in all copies of the Software, in whole or in part, and
 all derivative works of the Software, unless such copies or derivative
 works are solely in the form of machine-executable object code generated by
 a source language processor.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE, TITLE AND NON-INFRINGEMENT. IN NO EVENT
 SHALL THE COPYRIGHT HOLDERS OR ANYONE DISTRIBUTING THE SOFTWARE BE LIABLE
 FOR ANY DAMAGES OR OTHER LIABILITY, WHETHER IN CONTRACT, TORT OR OTHERWISE,
 ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
 DEALINGS IN THE SOFTWARE.

License: Elsevier-CDROM-License
 Elsevier CDROM license agreements grants nonexclusive license to use the
)notice"
R"notice( software for any purpose, commercial or non-commercial as long as the
 following credit is included identifying the original source of the software:
 .
 Parts of the source are "from the book Real-Time Collision Detection by
 Christer Ericson, published by Morgan Kaufmann Publishers, (c) 2005 Elsevier
 Inc.")notice"},
        {"OpenAL Soft", "libopenal1",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: openal-soft
Upstream-Contact: Chris Robinson <chris.kcat@gmail.com>
Source: http://kcat.strangesoft.net/openal.html

Files: *
Copyright:
 © 1999-2014 the OpenAL team
 © 2008-2015 Christopher Fitzgerald
 © 2009-2015 Chris Robinson
 © 2013 Anis A. Hireche
 © 2013 Nasca Octavian Paul
 © 2013 Mike Gorchak
 © 2014 Timothy Arceri
License: LGPL-2+
 This library is free software; you can redistribute it and/or
 modify it under the terms of the GNU Library General Public
 License as published by the Free Software Foundation; either
 version 2 of the License, or (at your option) any later version.
 .
 This library is distributed in the hope that it will be useful,
 but WITHOUT ANY WARRANTY; without even the implied warranty of
 MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
 Library General Public License for more details.
 .
 You should have received a copy of the GNU Library General Public
 License along with this library; if not, write to the Free Software
 Foundation, Inc., 51 Franklin Street, Fifth Floor, Boston MA  02110-1301 USA

Files: Alc/backends/opensl.c
Copyright: 2011 The Android Open Source Project
License: Apache
 Licensed under the Apache License, Version 2.0 (the "License");
 you may not use this file except in compliance with the License.
 You may obtain a copy of the License at
 .
 http://www.apache.org/licenses/LICENSE-2.0
 .
 Unless required by applicable law or agreed to in writing, software
 distributed under the License is distributed on an "AS IS" BASIS,
 WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
 See the License for the specific language governing permissions and
 limitations under the License.

Files:
 examples/alhrtf.c
 examples/allatency.c
 examples/alloopback.c
 examples/alreverb.c
 examples/alstream.c
 examples/altonegen.c
 examples/common/alhelpers.c
 utils/openal-info.c
Copyright:
 © 2010, 2015 Chris Robinson <chris.kcat@gmail.com>
License: Expat

Files:
 examples/alffplay.cpp
Copyright:
 © 2003 Fabrice Bellard
 © Martin Bohme
Comment:
 No copyright or license specified for alffplay.cpp. Assumed to be under the
 same license as ffplay, on which it was based, which is LGPL-2.1+ with the
 license grant quoted here.
License: LGPL-2.1+
 FFmpeg is free software; you can redistribute it and/or
 modify it under the terms of the GNU Lesser General Public
 License as published by the Free Software Foundation; either
 version 2.1 of the License, or (at your option) any later version.
 .
 FFmpeg is distributed in the hope that it will be useful,
 but WITHOUT ANY WARRANTY; without even the implied warranty of
 MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
 Lesser General Public License for more details.
 .
 You should have received a copy of the GNU Lesser General Public
 License along with FFmpeg; if not, write to the Free Software
 Foundation, Inc., 51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA

Files: Alc/bs2b.c
 OpenAL32/Include/bs2b.h
Copyright: 2005 by Boris Mikhaylov
License: Expat

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining
 a copy of this software and associated documentation files (the
 "Software"), to deal in the Software without restriction, including
 without limitation the rights to use, copy, modify, merge, publish,
 distribute, sublicense, and/or sell copies of the Software, and to
 permit persons to whom the Software is furnished to do so, subject to
 the following conditions:
 .
 The above copyright notice and this permission notice shall be
 included in all copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
 EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
 MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.
 IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY
 CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT,
 TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE
 SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.

Files:
 cmake/FindALSA.cmake
 cmake/FindFFmpeg.cmake
 cmake/FindJACK.cmake
 cmake/FindSDL2.cmake
Copyright:
 © 2006 Matthias Kretz
 © 2008 Alexander Neundorf
 © 2003-2011 Kitware, Inc.
 © 2009-2011 Philip Lowman
 © 2011 Michael Jansen
 © 2012 Benjamin Eikel
License: BSD-3-clause-cmake
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions are
 met:
 .
  * Redistributions of source code must retain the above copyright notice,
    this list of conditions and the following disclaimer.
 .
  * Redistributions in binary form must reproduce the above copyright notice,
    this list of conditions and the following disclaimer in the documentation
    and/or other materials provided with the distribution.
 .
  * The names of Kitware, Inc., the Insight Consortium, or the names of
    any consortium members, or of any contributors, may not be used to
    endorse or promote products derived from this software without
    specific prior written permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDER AND CONTRIBUTORS ``AS IS''
 AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
 IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
 ARE DISCLAIMED. IN NO EVENT SHALL THE AUTHORS OR CONTRIBUTORS BE LIABLE FOR
 ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL
 DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR
 SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER
 CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY,
 OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE
 OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.

Files: utils/makehrtf.c
Copyright: 2011-2014 Christopher Fitzgerald
License: GPL-2+
 This program is free software; you can redistribute it
 and/or modify it under the terms of the GNU General Public
 License as published by the Free Software Foundation; either
 version 2 of the License, or (at your option) any later
 version.
 .
 This program is distributed in the hope that it will be
 useful, but WITHOUT ANY WARRANTY; without even the implied
 warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR
 PURPOSE.  See the GNU General Public License for more
 details.
 .
 You should have received a copy of the GNU General Public
 License along with this package; if not, write to the Free
 Software Foundation, Inc., 51 Franklin St, Fifth Floor,
 Boston, MA  02110-1301 USA
 .
 On Debian systems, the full text of the GNU General Public
 License version 2 can be found in the file
 /usr/share/common-licenses/GPL-2.

Files: debian/*
Copyright: 2008-2014, Debian Games Team
License: GPL-3+
 This program is free software: you can redistribute it and/or modify
 it under the terms of the GNU General Public License as published by
 the Free Software Foundation, either version 3 of the License, or
 (at your option) any later version.
 .
 This program is distributed in the hope that it will be useful,
 but WITHOUT ANY WARRANTY; without even the implied warranty of
 MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
 GNU General Public License for more details.
 .
 On a Debian system a full copy of the GPL version 3 is available in
 /usr/share/common-licenses/GPL-3.)notice"},
        {"libsndfile", "libsndfile1",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: libsndfile
Upstream-Contact: Erik de Castro Lopo <erikd@mega-nerd.com>
Source: https://github.com/erikd/libsndfile/

Files: *
Copyright: 1999-2022, Erik de Castro Lopo <erikd@mega-nerd.com>
 2021-2022, David Seifert
 2021-2022, Arthur Taylor
 2021-2022, evpobr
License: LGPL-2.1+

Files: src/GSM610/*
Copyright: 1992, Jutta Degener and Carsten Bormann, Technische Universität Berlin
License: gsm
  Any use of this software is permitted provided that this notice is not
  removed and that neither the authors nor the Technische Universitaet Berlin
  are deemed to have made any representations as to the suitability of this
  software for any purpose nor are held responsible for any defects of
  this software.  THERE IS ABSOLUTELY NO WARRANTY FOR THIS SOFTWARE.
  .
  As a matter of courtesy, the authors request to be informed about uses
  this software has found, about bugs in this software, and about any
  improvements that may be of general interest.

Files: src/ALAC/*
Copyright: 2011, Apple Inc.
  2012-2015, Erik de Castro Lopo <erikd@mega-nerd.com>
License: Apache-2.0

Files: src/ALAC/shift.h
Copyright: 2014, Erik de Castro Lopo <erikd@mega-nerd.com>
License: LGPL-2.1+

Files: src/G72x/*
Copyright: Sun Microsystems, Inc.
License: sun
  This source code is a product of Sun Microsystems, Inc. and is provided
  for unrestricted use.  Users may copy or modify this source code without
  charge.
  .
  SUN SOURCE CODE IS PROVIDED AS IS WITH NO WARRANTIES OF ANY KIND INCLUDING
  THE WARRANTIES OF DESIGN, MERCHANTIBILITY AND FITNESS FOR A PARTICULAR
  PURPOSE, OR ARISING FROM A COURSE OF DEALING, USAGE OR TRADE PRACTICE.
  .
  Sun source code is provided with no support and without any obligation on
  the part of Sun Microsystems, Inc. to assist in its use, correction,
  modification or enhancement.
  .
  SUN MICROSYSTEMS, INC. SHALL HAVE NO LIABILITY WITH RESPECT TO THE
  INFRINGEMENT OF COPYRIGHTS, TRADE SECRETS OR ANY PATENTS BY THIS SOFTWARE
  OR ANY PART THEREOF.
  .
  In no event will Sun Microsystems, Inc. be liable for any lost revenue
  or profits or other special, indirect and consequential damages, even if
  Sun has been advised of the possibility of such damages.
  .
  Sun Microsystems, Inc.
  2550 Garcia Avenue
  Mountain View, California  94043

Files: src/G72x/g72x_test.c
Copyright: 1999-2014, Erik de Castro Lopo <erikd@mega-nerd.com>
License: GPL-2+

Files: src/*ima_oki*
Copyright: 2007, <robs@users.sourceforge.net>
  2007-2014, Erik de Castro Lopo <erikd@mega-nerd.com>
License: LGPL-2+

Files: src/aiff.c
  src/wav.c
  src/wavlike.c
Copyright: 1999-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
  2004-2005, David Viens <davidv@plogue.com>
License: LGPL-2.1+

Files: include/sndfile.hh
Copyright: 2005-2012, Erik de Castro Lopo <erikd@mega-nerd.com>
License: BSD-3-clause

Files: src/id3.h
 src/mpeg*
 src/nms_adpcm.c
 src/ogg.h
 src/ogg_vcomment.*
Copyright: 1999-2019, Erik de Castro Lopo <erikd@mega-nerd.com>
  2017-2021, Arthur Taylor <art@ified.ca>
License: LGPL-2.1+


Files: src/ogg.c
Copyright: 1994-2013, Xiph.Org Foundation and contributors
  2002-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
  2007, John ffitch
  2018, Arthur Taylor <art@ified.ca>
License: BSD-3-clause and LGPL-2.1+

Files: src/ogg_opus.c
Copyright: 1994-2013, Xiph.Org Foundation and contributors
  2013-2020, Erik de Castro Lopo <erikd@mega-nerd.com>
  2018, Arthur Taylor <art@ified.ca>
License: BSD-3-clause and LGPL-2.1+

Files: src/ogg_vorbis.c
Copyright: 2002-2005, Michael Smith <msmith@xiph.org>
  2002-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
  2007, John ffitch
  2018-2021, Arthur Taylor <art@ified.ca>
License: BSD-3-clause and LGPL-2.1+



Files: src/flac.c
Copyright: 2004, Tobias Gehrig <tgehrig@ira.uka.de>
  2004-2017, Erik de Castro Lopo <erikd@mega-nerd.com>
License: LGPL-2.1+

Files: src/cart.c
Copyright: 2006, Paul Davis <paul@linuxaudiosystems.com>
  2006-2013, Erik de Castro Lopo <erikd@mega-nerd.com>
  2012, Chris Roberts <c.roberts@csrfm.com>
License: LGPL-2.1+

Files: src/chunk.c
Copyright: 2008-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
  2012, IOhannes m zmoelnig, IEM <zmoelnig@iem.at>
License: LGPL-2.1+

Files: src/sd2.c
Copyright: 2001-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
  2004, Paavo Jumppanen
License: LGPL-2.1+

Files: src/broadcast.c
Copyright: 2006, Paul Davis <paul@linuxaudiosystems.com>
  2006-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
License: LGPL-2.1+

Files: src/wve.c
Copyright: 2002-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
  2007, Reuben Thomas
License: LGPL-2.1+

Files: src/dwvw.c
Copyright: 1993, NuEdge Development".
  2002-2014, Erik de Castro Lopo <erikd@mega-nerd.com>
License: LGPL-2.1+

Files: src/file_io.c
Copyright: 2002-2014, Erik de Castro Lopo <erikd@mega-nerd.com>
  2003, Ross Bencina <rbencina@iprimus.com.au>
License: LGPL-2.1+

Files: src/rf64.c
Copyright: 2008-2017, Erik de Castro Lopo <erikd@mega-nerd.com>
  2009, Uli Franke <cls@nebadje.org>
License: LGPL-2.1+

Files: src/test_nms_adpcm.c
Copyright: 2007-2018, Erik de Castro Lopo <erikd@mega-nerd.com>
  2017-2018, Arthur Taylor <art@ified.ca>
License: LGPL-2+

Files: programs/*
Copyright: 1999-2019, Erik de Castro Lopo <erikd@mega-nerd.com>
License: BSD-3-clause

Files: programs/common.c
  programs/sndfile-metadata-*.c
Copyright: 1999-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
  2008-2010, George Blood Audio
License: BSD-3-clause

Files: programs/sndfile-cmp.c
Copyright: 2008, Conrad Parker <conrad@metadecks.org>
  2008-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
License: BSD-3-clause

Files: examples/*
Copyright: 1999-2019, Erik de Castro Lopo <erikd@mega-nerd.com>
License: BSD-3-clause

Files: examples/generate.cs
Copyright: 2004, James Robson, http://www.arbingersys.com
License: GPL-2+

Files: examples/sndfilehandle.cc
Copyright: 2007-2011, Erik de Castro Lopo <erikd@mega-nerd.com>
License: GPL-2+

Files: Octave/sndfile_load.m
  Octave/sndfile_play.m
  Octave/sndfile_save.m
Copyright: 2002-2011, Erik de Castro Lopo
License: GPL-2+

Files: tests/*
 regtest/*
Copyright:  1999-2019 Erik de Castro Lopo <erikd@mega-nerd.com>
License: GPL-2+

Files: tests/*.sh.in
 src/*.py
Copyright: 2003-2017, Erik de Castro Lopo <erikd@mega-nerd.com>
License: BSD-3-clause

Files: tests/mpeg_test.c
Copyright: 2007-2019, Erik de Castro Lopo <erikd@mega-nerd.com>
  2019, John ffitch <jpff@codemist.co.uk>
License: GPL-2+

Files: Scripts/android-configure.sh
Copyright: 2013-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
License: BSD-3-clause

Files: Scripts/cstyle.py
Copyright: 2013-2016, Erik de Castro Lopo <erikd@mega-nerd.com>
License: BSD-2-clause

Files: m4/ax_add_fortify_source.m4
Copyright: 2017, David Seifert <soap@gentoo.org>
  2019, Reini Urban <rurban@cpan.org>
License: FSFAP

Files: m4/ax_append_flag.m4
 m4/ax_check_compile_flag*.m4
 m4/ax_check_link_flag*.m4
Copyright: 2008, Guido U. Draheim <guidod@gmx.de>
  2011, Maarten Bosmans <mkbosmans@gmail.com>
License: GPL-3+

Files: m4/ax_recursive_eval.m4
Copyright: 2008, Alexandre Duret-Lutz <adl@gnu.org>
License: GPL-2+

Files: m4/ax_compiler_vendor.m4
Copyright: 2008, Matteo Frigo
  2008, Steven G. Johnson <stevenj@alum.mit.edu>
License: GPL-3+

Files: m4/ax_compiler_version.m4
Copyright: 2014, Bastien ROUCARIES <roucaries.bastien+autoconf@gmail.com>
License: FSFAP

Files: m4/extra_pkg.m4
Copyright: 2004, Scott James Remnant <scott@netsplit.com>.
  2008-2012, Erik de Castro Lopo <erikd@mega-nerd.com>
License: GPL-2+

Files: m4/ax_require_defined.m4
Copyright: 2014, Mike Frysinger <vapier@gentoo.org>
License: FSFAP

Files: m4/clip_mode.m4
 m4/flexible_array.m4
 m4/mkoctfile_version.m4
 m4/octave.m4
Copyright: 2007, Erik de Castro Lopo <erikd@mega-nerd.com>
License: NTP

Files: cmake/CMakeAutoGen*
Copyright: 2017, Anonymous Maarten <anonymous.maarten@gmail.com>
License: LGPL-2.1+

Files: debian/*
Copyright: 2016-2017, Erik de Castro Lopo <erikd@mega-nerd.com>
  2016-2022, IOhannes m zmölnig <umlaeute@debian.org>
License: LGPL-2.1+


License: LGPL-2.1+
  This package is free software; you can redistribute it and/or modify it
  under the terms of the GNU Lesser General Public License as published
  by the Free Software Foundation; either version 2.1 of the License, or
  (at your option) any later version.
  .
  This package is distributed in the hope that it will be useful, but
  WITHOUT ANY WARRANTY; without even the implied warranty of
  MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
  Lesser General Public License for more details.
  .
  You should have received a copy of the 'GNU Lesser General Public
  License' along with this program.  If not, see
  <http://www.gnu.org/licenses/>.
Comment:
  On Debian systems, the complete text of the GNU Lesser General Public License
  (LGPL) version 2.1 can be found in "/usr/share/common-licenses/LGPL-2.1".

License: LGPL-2+
  This package is free software; you can redistribute it and/or modify it
  under the terms of the GNU Lesser General Public License as published
  by the Free Software Foundation; either version 2 of the License.
  .
  This package is distributed in the hope that it will be useful, but
  WITHOUT ANY WARRANTY; without even the implied warranty of
  MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
  Lesser General Public License for more details.
  .
  You should have received a copy of the 'GNU Lesser General Public
  License' along with this program.  If not, see
  <http://www.gnu.org/licenses/>.
Comment:
  On Debian systems, the complete text of the GNU Lesser General Public License
  (LGPL) version 2 can be found in "/usr/share/common-licenses/LGPL-2".

License: GPL-2+
  This program is free software; you can redistribute it and/or modify it
  under the terms of the GNU General Public License as published by the
  Free Software Foundation; either version 2, or (at your option) any
  later version.
  .
  This program is distributed in the hope that it will be useful, but
  WITHOUT ANY WARRANTY; without even the implied warranty of
  MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
  General Public License for more details.
  .
  You should have received a copy of the GNU General Public License along
  with this program.  If not, see <http://www.gnu.org/licenses/>.
Comment:
  On Debian systems, the complete text of the GNU General Public License
  (GPL) version 2 can be found in "/usr/share/common-licenses/GPL-2".

License: GPL-3+
  This program is free software; you can redistribute it and/or modify it
  under the terms of the GNU General Public License as published by the
  Free Software Foundation; either version 3, or (at your option) any
  later version.
  .
  This program is distributed in the hope that it will be useful, but
  WITHOUT ANY WARRANTY; without even the implied warranty of
  MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
  General Public License for more details.
  .
  You should have received a copy of the GNU General Public License along
  with this program.  If not, see <http://www.gnu.org/licenses/>.
Comment:
  On Debian systems, the complete text of the GNU General Public License
  (GPL) version 3 can be found in "/usr/share/common-licenses/GPL-3".


License: BSD-3-clause
  All rights reserved.
  .
  Redistribution and use in source and binary forms, with or without
  modification, are permitted provided that the following conditions are
  met:
  .
  1. Redistributions of source code must retain the above copyright
    notice, this list of conditions and the following disclaimer.
  2. Redistributions in binary form must reproduce the above
    copyright notice, this list of conditions and the following
    disclaimer in the documentation and/or other materials provided
    with the distribution.
  3. The name of the author may not be used to endorse or promote
)notice"
R"notice(    products derived from this software without specific prior
    written permission.
  .
  THIS SOFTWARE IS PROVIDED BY THE AUTHOR ``AS IS'' AND ANY
  EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO,
  THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A
  PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE AUTHOR
  BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL,
  EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED
  TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,
  DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND
  ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT
  LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING
  IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF
  THE POSSIBILITY OF SUCH DAMAGE.

License: BSD-2-clause
  All rights reserved.
  .
  Redistribution and use in source and binary forms, with or without
  modification, are permitted provided that the following conditions are
  met:
  .
  1. Redistributions of source code must retain the above copyright
    notice, this list of conditions and the following disclaimer.
  2. Redistributions in binary form must reproduce the above
    copyright notice, this list of conditions and the following
    disclaimer in the documentation and/or other materials provided
    with the distribution.
  .
  THIS SOFTWARE IS PROVIDED BY THE AUTHOR ``AS IS'' AND ANY
  EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO,
  THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A
  PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE AUTHOR
  BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL,
  EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED
  TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,
  DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND
  ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT
  LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING
  IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF
  THE POSSIBILITY OF SUCH DAMAGE.

License: Apache-2.0
  Licensed under the Apache License, Version 2.0 (the "License");
  you may not use this file except in compliance with the License.
  You may obtain a copy of the License at
  .
      http://www.apache.org/licenses/LICENSE-2.0
  .
  Unless required by applicable law or agreed to in writing, software
  distributed under the License is distributed on an "AS IS" BASIS,
  WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
  See the License for the specific language governing permissions and
  limitations under the License.
Comment:
  On Debian systems, the complete text of the Apache 2.0 License
  can be found in /usr/share/common-licenses/Apache-2.0 file.

License: FSFAP
  Copying and distribution of this file, with or without modification, are
  permitted in any medium without royalty provided the copyright notice
  and this notice are preserved.  This file is offered as-is, without any
  warranty.

License: NTP
  Permission to use, copy, modify, distribute, and sell this file for any
  purpose is hereby granted without fee, provided that the above copyright
  and this permission notice appear in all copies.  No representations are
  made about the suitability of this software for any purpose.  It is
  provided "as is" without express or implied warranty.)notice"},
        {"Boost", "libboost1.74-dev",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Boost
Upstream-Contact: https://www.boost.org/
Files-Excluded:
 *.o
 *.js
 *.pdf
 *.rc
 *.chm
 *.mcp
 *.vcproj
 *.vcxproj
 *.vcxproj.filters
 *.vsprops
 *.TTF
 *.sln
 *.w
 *.sty
 *.tex
 *.patch
 *.f90
 *.odp
 *.xls
 *.xlsx
 *.ppt
 *.pptx
 *.resx
 *.cs
 *.suo
 *.cd
 *.csproj
 *.bmp
 *.r
 *.html
 *.htm
 *.vpp
 */resource.h
 */.gitignore
 */.gitattributes
 */.gitmodules
 */.github
 */.travis.yml
 */boost-no-inspect
 tools/build/src/engine/debian/*
 libs/outcome/doc/src/themes/boostdoc/*
 doc/images/valid-html401.png
 libs/python/.ci/install.ps1
 tools/build/doc/src/hljs/styles/github.min.css
 libs/qvm/doc/zajo-*.css
 libs/config/configure
 tools/build/src/engine/jamgram.cpp
 tools/build/src/engine/jamgram.hpp
 libs/python/include/boost/python/detail/python22_fixed.h
 */zlib-1.2.11/*
 */bzip2-1.0.8/*

Files: *
Copyright: Boost project contributors
License: BSL-1.0
Comment:
 For a few files it is difficult or impossible to establish an actual
 copyright holder; most of such files carry little to no creative
 content, so the mere fact that they are covered by copyright
 protection is not obvious. Most probably all such files can safely be
 considered under the Boost Software License.

License: BSL-1.0
 Boost Software License - Version 1.0 - August 17th, 2003
 .
 Permission is hereby granted, free of charge, to any person or
 organization obtaining a copy of the software and accompanying
 documentation covered by this license (the "Software") to use,
 reproduce, display, distribute, execute, and transmit the
 Software, and to prepare derivative works of the Software, and
 to permit third-parties to whom the Software is furnished to do
 so, all subject to the following:
 .
 The copyright notices in the Software and this entire statement,
 including the above license grant, this restriction and the
 following disclaimer, must be included in all copies of the
 Software, in whole or in part, and all derivative works of the
 Software, unless such copies or derivative works are solely in
 the form of machine-executable object code generated by a source
 language processor.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
 EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES
 OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE, TITLE AND
 NON-INFRINGEMENT. IN NO EVENT SHALL THE COPYRIGHT HOLDERS OR
 ANYONE DISTRIBUTING THE SOFTWARE BE LIABLE FOR ANY DAMAGES OR
 OTHER LIABILITY, WHETHER IN CONTRACT, TORT OR OTHERWISE, ARISING
 FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR
 OTHER DEALINGS IN THE SOFTWARE.)notice"},
        {"OpenSSL", "libssl3",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: OpenSSL
Source: https://www.openssl.org

Files: *
Copyright: 1995-2020, The OpenSSL Project Authors
	   1995-1998, Eric A. Young, Tim J. Hudson
	   2004-2014 Akamai Technologies.
	   2008 Andy Polyakov <appro@openssl.org>
	   2017 BaishanCloud.
	   2015 CloudFlare Inc.
	   2014-2016 Cryptography Research Inc.
	   2012-2014 Daniel J. Bernstein
	   2004 EdelKey Project.
	   2011 Google Inc.
	   2018-2019 IBM Corp.
	   2012,2014 Intel Corporation.
	   2012-2016 Jean-Philippe Aumasson
	   2007 KISA(Korea Information Security Agency).
	   2004 Kungliga Tekniska Högskolan
	   2017 National Security Research Institute.
	   2006 Network Resonance Inc.
	   2005,2007-2020 Nokia
	   2006 NTT (Nippon Telegraph and Telephone Corporation)
	   2002,2017-2020 Oracle and/or its affiliates.
	   1995 Patrick Powell
	   2019 Red Hat Inc.
	   2017 Ribose Inc.
	   2004,2018 Richard Levitte <richard@levitte.org>
	   2011 RTFM Inc.
	   2012 Samuel Neves <sneves@dei.uc.pt>
	   2015-2020 Siemens AG
	   2002 The OpenTSA Project.
	   2013-2014 Timo Teräs <timo.teras@gmail.com>
	   2016 Viktor Dukhovni <openssl-users@dukhovni.org>.
	   2016 VMS Software Inc.
License: Apache-2.0

License: Apache-2.0
 Licensed under the Apache License 2.0 (the "License").  You may not use
 this file except in compliance with the License.  You can obtain a copy
 in the file LICENSE in the source distribution or at
 https://www.openssl.org/source/license.html
 .
 On Debian systems, the complete text of the Apache 2.0 License
 can be found in `/usr/share/common-licenses/Apache-2.0'

Files: debian/*
Copyright: Christoph Martin, Kurt Roeckx, Sebastian Andrzej Siewior
License: Apache-2.0

Files: external/perl/Text-Template-1.56/*
Copyright: 2013, Mark Jason Dominus <mjd@cpan.org>.
License: Artistic or GPL-1+

License: Artistic
 This program is free software; you can redistribute it and/or modify
 it under the terms of the Artistic License, which comes with Perl.
 .
 On Debian systems, the complete text of the Artistic License can be
 found in `/usr/share/common-licenses/Artistic'.

License: GPL-1+
 This program is free software; you can redistribute it and/or modify
 it under the terms of the GNU General Public License as published by
 the Free Software Foundation; either version 1, or (at your option)
 any later version.
 .
 On Debian systems, the complete text of version 1 of the GNU General
 Public License can be found in `/usr/share/common-licenses/GPL-1'.)notice"},
        {"nlohmann-json", "nlohmann-json3-dev",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: nlohmann-json
Source: https://github.com/nlohmann/json

Files: *
Copyright: 2013-2022 Niels Lohmann
License: Expat

Files: include/nlohmann/detail/conversions/to_chars.hpp
Copyright: 2009 Florian Loitsch
License: Expat

Files: include/nlohmann/detail/output/serializer.hpp
Copyright: 2008-2009 Bjoern Hoehrmann <bjoern@hoehrmann.de>
License: Expat

Files: debian/*
Copyright: 2016 Muri Nicanor <muri@immerda.ch>
  2018 Hubert Chathi <uhoreg@debian.org>
  2019-2022 Gianfranco Costamagna <locutusofborg@debian.org>
License: Expat

Files: tests/thirdparty/Fuzzer/*
Copyright: University of Illinois at Urbana-Champaign
License: U-OF-I-BSD-LIKE

Files: tools/amalgamate/*
Copyright: 2012, Erik Edlund <erik.edlund@32767.se>
License: BSD-3-clause

Files: tools/cpplint/*
Copyright: 2009 Google Inc. All rights reserved.
License: BSD-3-clause

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining a copy of
 this software and associated documentation files (the "Software"), to deal in
 the Software without restriction, including without limitation the rights to
 use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies
 of the Software, and to permit persons to whom the Software is furnished to do
 so, subject to the following conditions:
 .
 The above copyright notice and this permission notice shall be included in all
 copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
 OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
 SOFTWARE.

License: U-OF-I-BSD-LIKE
  ==============================================================================
 LLVM Release License
 ==============================================================================
 University of Illinois/NCSA
 Open Source License
 .
 Copyright (c) 2003-2017 University of Illinois at Urbana-Champaign.
 All rights reserved.
 .
 Developed by:
 .
     LLVM Team
 .
     University of Illinois at Urbana-Champaign
 .
     http://llvm.org
 .
 Permission is hereby granted, free of charge, to any person obtaining a copy of
 this software and associated documentation files (the "Software"), to deal with
 the Software without restriction, including without limitation the rights to
 use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies
 of the Software, and to permit persons to whom the Software is furnished to do
 so, subject to the following conditions:
 .
     * Redistributions of source code must retain the above copyright notice,
       this list of conditions and the following disclaimers.
 .
     * Redistributions in binary form must reproduce the above copyright notice,
       this list of conditions and the following disclaimers in the
       documentation and/or other materials provided with the distribution.
 .
     * Neither the names of the LLVM Team, University of Illinois at
       Urbana-Champaign, nor the names of its contributors may be used to
       endorse or promote products derived from this Software without specific
       prior written permission.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS
 FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.  IN NO EVENT SHALL THE
 CONTRIBUTORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
 OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS WITH THE
 SOFTWARE.

License: BSD-3-clause
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions are met:
 .
 1.  Redistributions of source code must retain the above copyright notice,
     this list of conditions and the following disclaimer.
 .
 2.  Redistributions in binary form must reproduce the above copyright notice,
     this list of conditions and the following disclaimer in the documentation
     and/or other materials provided with the distribution.
 .
 3.  The name of the copyright holders may be used to endorse or promote
     products derived from this software without specific prior written
     permission.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS"
 AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
 IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
 ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE
 LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
 CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
 SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS
 INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN
 CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE)
 ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE
 POSSIBILITY OF SUCH DAMAGE.)notice"},
        {"zlib", "zlib1g",
R"notice(Format: http://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: zlib
Upstream-Contact: zlib@gzip.org
Source: http://zlib.net/
Comment: This is the pre-packaged Debian Linux version of the zlib compression
 library.  It was packaged by Michael Alan Dorman <mdorman@debian.org>
 from sources originally retrieved from ftp.uu.net in the directory
 /pub/archiving/zip/zlib as the file zlib-1.0.4.tar.gz.
 .
 The deflate format used by zlib was defined by Phil Katz. The deflate
 and zlib specifications were written by Peter Deutsch. Thanks to all the
 people who reported problems and suggested various improvements in zlib;
 they are too numerous to cite here.
Files-Excluded:
 contrib/ada
 contrib/amd64
 contrib/asm686
 contrib/blast
 contrib/delphi
 contrib/dotzlib
 contrib/gcc_gvmat64
 contrib/infback9
 contrib/inflate86
 contrib/iostream
 contrib/iostream2
 contrib/iostream3
 contrib/masmx64
 contrib/masmx86
 contrib/pascal
 contrib/puff
 contrib/testzlib
 contrib/untgz
 contrib/vstudio
 doc/rfc1950.txt
 doc/rfc1951.txt
 doc/rfc1952.txt
 win32

Files: *
Copyright: 1995-2013 Jean-loup Gailly and Mark Adler
License: Zlib

Files: amiga/Makefile.pup
Copyright: 1998 by Andreas R. Kleinert
License: Zlib

Files: contrib/minizip/*
Copyright: 1998-2010 Gilles Vollant
           2007-2008 Even Rouault
           2009-2010 Mathias Svensson
License: Zlib

Files: debian/*
Copyright: 2000-2017 Mark Brown
License: Zlib

License: Zlib
 This software is provided 'as-is', without any express or implied
 warranty.  In no event will the authors be held liable for any damages
 arising from the use of this software.
 .
 Permission is granted to anyone to use this software for any purpose,
 including commercial applications, and to alter it and redistribute it
 freely, subject to the following restrictions:
 .
 1. The origin of this software must not be misrepresented; you must not
    claim that you wrote the original software. If you use this software
    in a product, an acknowledgment in the product documentation would be
    appreciated but is not required.
 2. Altered source versions must be plainly marked as such, and must not be
    misrepresented as being the original software.
 3. This notice may not be removed or altered from any source distribution.
 .
 Jean-loup Gailly        Mark Adler
 jloup@gzip.org          madler@alumni.caltech.edu
 .
 If you use the zlib library in a product, we would appreciate *not* receiving
 lengthy legal documents to sign.  The sources are provided for free but without
 warranty of any kind.  The library has been entirely written by Jean-loup
 Gailly and Mark Adler; it does not include third-party code.
 .
 If you redistribute modified sources, we would appreciate that you include in
 the file ChangeLog history information documenting your changes.  Please read
 the FAQ for more information on the distribution of modified source versions.)notice"},
        {"Draco", "libdraco7",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Source: https://github.com/google/draco
Files-Excluded:
  docs
  javascript
  maya
  unity
Comment: removed prebuilt files and files without source

Files: *
Copyright: 2020, Google Inc
           2016-2022, The Draco Authors
           1998, Hewlett-Packard Company
           2007, Apple Inc
License: Apache-2

Files: testdata/KhronosSampleModels/TextureSettingsTest/glTF/TextureSettingsTest.gltf
       testdata/KhronosSampleModels/UnlitTest/glTF/UnlitTest.gltf
       testdata/VertexColorTest/glTF/VertexColorTest.gltf
Copyright: 2017-2019, Analytical Graphics, Inc.
           2017-2019, Ed Mackey
License: CC-BY-4

Files: debian/*
Copyright: 2020-2022, Timo Röhling <roehling@debian.org>
License: Apache-2

License: Apache-2
 Licensed under the Apache License, Version 2.0 (the "License");
 you may not use this file except in compliance with the License.
 You may obtain a copy of the License at
 .
 https://www.apache.org/licenses/LICENSE-2.0
 .
 Unless required by applicable law or agreed to in writing, software
 distributed under the License is distributed on an "AS IS" BASIS,
 WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
 See the License for the specific language governing permissions and
 limitations under the License.
 .
 On Debian systems, the complete text of the Apache version 2.0 license
 can be found in "/usr/share/common-licenses/Apache-2.0".

License: CC-BY-4
 http://creativecommons.org/licenses/by-sa/4.0/
 .
 Attribution-ShareAlike 4.0 International
 .
 =======================================================================
 .
 Creative Commons Corporation ("Creative Commons") is not a law firm and
 does not provide legal services or legal advice. Distribution of
 Creative Commons public licenses does not create a lawyer-client or
 other relationship. Creative Commons makes its licenses and related
 information available on an "as-is" basis. Creative Commons gives no
 warranties regarding its licenses, any material licensed under their
 terms and conditions, or any related information. Creative Commons
 disclaims all liability for damages resulting from their use to the
 fullest extent possible.
 .
 Using Creative Commons Public Licenses
 .
 Creative Commons public licenses provide a standard set of terms and
 conditions that creators and other rights holders may use to share
 original works of authorship and other material subject to copyright
 and certain other rights specified in the public license below. The
 following considerations are for informational purposes only, are not
 exhaustive, and do not form part of our licenses.
 .
      Considerations for licensors: Our public licenses are
      intended for use by those authorized to give the public
      permission to use material in ways otherwise restricted by
      copyright and certain other rights. Our licenses are
      irrevocable. Licensors should read and understand the terms
      and conditions of the license they choose before applying it.
      Licensors should also secure all rights necessary before
      applying our licenses so that the public can reuse the
      material as expected. Licensors should clearly mark any
      material not subject to the license. This includes other CC-
      licensed material, or material used under an exception or
      limitation to copyright. More considerations for licensors:
        wiki.creativecommons.org/Considerations_for_licensors
 .
      Considerations for the public: By using one of our public
      licenses, a licensor grants the public permission to use the
      licensed material under specified terms and conditions. If
      the licensor's permission is not necessary for any reason--for
      example, because of any applicable exception or limitation to
      copyright--then that use is not regulated by the license. Our
      licenses grant only permissions under copyright and certain
      other rights that a licensor has authority to grant. Use of
      the licensed material may still be restricted for other
      reasons, including because others have copyright or other
      rights in the material. A licensor may make special requests,
      such as asking that all changes be marked or described.
      Although not required by our licenses, you are encouraged to
      respect those requests where reasonable. More_considerations
      for the public: 
        wiki.creativecommons.org/Considerations_for_licensees
 .
 =======================================================================
 .
 Creative Commons Attribution-ShareAlike 4.0 International Public
 License
 .
 By exercising the Licensed Rights (defined below), You accept and agree
 to be bound by the terms and conditions of this Creative Commons
 Attribution-ShareAlike 4.0 International Public License ("Public
 License"). To the extent this Public License may be interpreted as a
 contract, You are granted the Licensed Rights in consideration of Your
 acceptance of these terms and conditions, and the Licensor grants You
 such rights in consideration of benefits the Licensor receives from
 making the Licensed Material available under these terms and
 conditions.
 .
 .
 Section 1 -- Definitions.
 .
   a. Adapted Material means material subject to Copyright and Similar
      Rights that is derived from or based upon the Licensed Material
      and in which the Licensed Material is translated, altered,
      arranged, transformed, or otherwise modified in a manner requiring
      permission under the Copyright and Similar Rights held by the
      Licensor. For purposes of this Public License, where the Licensed
      Material is a musical work, performance, or sound recording,
      Adapted Material is always produced where the Licensed Material is
      synched in timed relation with a moving image.
 .
   b. Adapter's License means the license You apply to Your Copyright
      and Similar Rights in Your contributions to Adapted Material in
      accordance with the terms and conditions of this Public License.
 .
   c. BY-SA Compatible License means a license listed at
      creativecommons.org/compatiblelicenses, approved by Creative
      Commons as essentially the equivalent of this Public License.
 .
   d. Copyright and Similar Rights means copyright and/or similar rights
      closely related to copyright including, without limitation,
      performance, broadcast, sound recording, and Sui Generis Database
      Rights, without regard to how the rights are labeled or
      categorized. For purposes of this Public License, the rights
      specified in Section 2(b)(1)-(2) are not Copyright and Similar
      Rights.
 .
   e. Effective Technological Measures means those measures that, in the
      absence of proper authority, may not be circumvented under laws
      fulfilling obligations under Article 11 of the WIPO Copyright
      Treaty adopted on December 20, 1996, and/or similar international
      agreements.
 .
   f. Exceptions and Limitations means fair use, fair dealing, and/or
      any other exception or limitation to Copyright and Similar Rights
      that applies to Your use of the Licensed Material.
 .
   g. License Elements means the license attributes listed in the name
      of a Creative Commons Public License. The License Elements of this
      Public License are Attribution and ShareAlike.
 .
   h. Licensed Material means the artistic or literary work, database,
      or other material to which the Licensor applied this Public
      License.
 .
   i. Licensed Rights means the rights granted to You subject to the
      terms and conditions of this Public License, which are limited to
      all Copyright and Similar Rights that apply to Your use of the
      Licensed Material and that the Licensor has authority to license.
 .
   j. Licensor means the individual(s) or entity(ies) granting rights
      under this Public License.
 .
   k. Share means to provide material to the public by any means or
      process that requires permission under the Licensed Rights, such
      as reproduction, public display, public performance, distribution,
      dissemination, communication, or importation, and to make material
      available to the public including in ways that members of the
      public may access the material from a place and at a time
      individually chosen by them.
 .
   l. Sui Generis Database Rights means rights other than copyright
      resulting from Directive 96/9/EC of the European Parliament and of
      the Council of 11 March 1996 on the legal protection of databases,
      as amended and/or succeeded, as well as other essentially
      equivalent rights anywhere in the world.
 .
   m. You means the individual or entity exercising the Licensed Rights
      under this Public License. Your has a corresponding meaning.
 .
 .
 Section 2 -- Scope.
 .
   a. License grant.
 .
        1. Subject to the terms and conditions of this Public License,
           the Licensor hereby grants You a worldwide, royalty-free,
           non-sublicensable, non-exclusive, irrevocable license to
           exercise the Licensed Rights in the Licensed Material to:
 .
             a. reproduce and Share the Licensed Material, in whole or
                in part; and
 .
             b. produce, reproduce, and Share Adapted Material.
 .
        2. Exceptions and Limitations. For the avoidance of doubt, where
           Exceptions and Limitations apply to Your use, this Public
           License does not apply, and You do not need to comply with
           its terms and conditions.
 .
        3. Term. The term of this Public License is specified in Section
           6(a).
 .
        4. Media and formats; technical modifications allowed. The
           Licensor authorizes You to exercise the Licensed Rights in
           all media and formats whether now known or hereafter created,
           and to make technical modifications necessary to do so. The
           Licensor waives and/or agrees not to assert any right or
           authority to forbid You from making technical modifications
           necessary to exercise the Licensed Rights, including
           technical modifications necessary to circumvent Effective
           Technological Measures. For purposes of this Public License,
           simply making modifications authorized by this Section 2(a)
           (4) never produces Adapted Material.
 .
        5. Downstream recipients.
 .
             a. Offer from the Licensor -- Licensed Material. Every
                recipient of the Licensed Material automatically
                receives an offer from the Licensor to exercise the
                Licensed Rights under the terms and conditions of this
                Public License.
 .
             b. Additional offer from the Licensor -- Adapted Material.
                Every recipient of Adapted Material from You
                automatically receives an offer from the Licensor to
                exercise the Licensed Rights in the Adapted Material
                under the conditions of the Adapter's License You apply.
 .
             c. No downstream restrictions. You may not offer or impose
                any additional or different terms or conditions on, or
                apply any Effective Technological Measures to, the
                Licensed Material if doing so restricts exercise of the
                Licensed Rights by any recipient of the Licensed
                Material.
 .
        6. No endorsement. Nothing in this Public License constitutes or
           may be construed as permission to assert or imply that You
           are, or that Your use of the Licensed Material is, connected
           with, or sponsored, endorsed, or granted official status by,
           the Licensor or others designated to receive attribution as
           provided in Section 3(a)(1)(A)(i).
 .
   b. Other rights.
 .
)notice"
R"notice(        1. Moral rights, such as the right of integrity, are not
           licensed under this Public License, nor are publicity,
           privacy, and/or other similar personality rights; however, to
           the extent possible, the Licensor waives and/or agrees not to
           assert any such rights held by the Licensor to the limited
           extent necessary to allow You to exercise the Licensed
           Rights, but not otherwise.
 .
        2. Patent and trademark rights are not licensed under this
           Public License.
 .
        3. To the extent possible, the Licensor waives any right to
           collect royalties from You for the exercise of the Licensed
           Rights, whether directly or through a collecting society
           under any voluntary or waivable statutory or compulsory
           licensing scheme. In all other cases the Licensor expressly
           reserves any right to collect such royalties.
 .
 .
 Section 3 -- License Conditions.
 .
 Your exercise of the Licensed Rights is expressly made subject to the
 following conditions.
 .
   a. Attribution.
 .
        1. If You Share the Licensed Material (including in modified
           form), You must:
 .
             a. retain the following if it is supplied by the Licensor
                with the Licensed Material:
 .
                  i. identification of the creator(s) of the Licensed
                     Material and any others designated to receive
                     attribution, in any reasonable manner requested by
                     the Licensor (including by pseudonym if
                     designated);
 .
                 ii. a copyright notice;
 .
                iii. a notice that refers to this Public License;
 .
                 iv. a notice that refers to the disclaimer of
                     warranties;
 .
                  v. a URI or hyperlink to the Licensed Material to the
                     extent reasonably practicable;
 .
             b. indicate if You modified the Licensed Material and
                retain an indication of any previous modifications; and
 .
             c. indicate the Licensed Material is licensed under this
                Public License, and include the text of, or the URI or
                hyperlink to, this Public License.
 .
        2. You may satisfy the conditions in Section 3(a)(1) in any
           reasonable manner based on the medium, means, and context in
           which You Share the Licensed Material. For example, it may be
           reasonable to satisfy the conditions by providing a URI or
           hyperlink to a resource that includes the required
           information.
 .
        3. If requested by the Licensor, You must remove any of the
           information required by Section 3(a)(1)(A) to the extent
           reasonably practicable.
 .
   b. ShareAlike.
 .
      In addition to the conditions in Section 3(a), if You Share
      Adapted Material You produce, the following conditions also apply.
 .
        1. The Adapter's License You apply must be a Creative Commons
           license with the same License Elements, this version or
           later, or a BY-SA Compatible License.
 .
        2. You must include the text of, or the URI or hyperlink to, the
           Adapter's License You apply. You may satisfy this condition
           in any reasonable manner based on the medium, means, and
           context in which You Share Adapted Material.
 .
        3. You may not offer or impose any additional or different terms
           or conditions on, or apply any Effective Technological
           Measures to, Adapted Material that restrict exercise of the
           rights granted under the Adapter's License You apply.
 .
 .
 Section 4 -- Sui Generis Database Rights.
 .
 Where the Licensed Rights include Sui Generis Database Rights that
 apply to Your use of the Licensed Material:
 .
   a. for the avoidance of doubt, Section 2(a)(1) grants You the right
      to extract, reuse, reproduce, and Share all or a substantial
      portion of the contents of the database;
 .
   b. if You include all or a substantial portion of the database
      contents in a database in which You have Sui Generis Database
      Rights, then the database in which You have Sui Generis Database
      Rights (but not its individual contents) is Adapted Material,
 .
      including for purposes of Section 3(b); and
   c. You must comply with the conditions in Section 3(a) if You Share
      all or a substantial portion of the contents of the database.
 .
 For the avoidance of doubt, this Section 4 supplements and does not
 replace Your obligations under this Public License where the Licensed
 Rights include other Copyright and Similar Rights.
 .
 .
 Section 5 -- Disclaimer of Warranties and Limitation of Liability.
 .
   a. UNLESS OTHERWISE SEPARATELY UNDERTAKEN BY THE LICENSOR, TO THE
      EXTENT POSSIBLE, THE LICENSOR OFFERS THE LICENSED MATERIAL AS-IS
      AND AS-AVAILABLE, AND MAKES NO REPRESENTATIONS OR WARRANTIES OF
      ANY KIND CONCERNING THE LICENSED MATERIAL, WHETHER EXPRESS,
      IMPLIED, STATUTORY, OR OTHER. THIS INCLUDES, WITHOUT LIMITATION,
      WARRANTIES OF TITLE, MERCHANTABILITY, FITNESS FOR A PARTICULAR
      PURPOSE, NON-INFRINGEMENT, ABSENCE OF LATENT OR OTHER DEFECTS,
      ACCURACY, OR THE PRESENCE OR ABSENCE OF ERRORS, WHETHER OR NOT
      KNOWN OR DISCOVERABLE. WHERE DISCLAIMERS OF WARRANTIES ARE NOT
      ALLOWED IN FULL OR IN PART, THIS DISCLAIMER MAY NOT APPLY TO YOU.
 .
   b. TO THE EXTENT POSSIBLE, IN NO EVENT WILL THE LICENSOR BE LIABLE
      TO YOU ON ANY LEGAL THEORY (INCLUDING, WITHOUT LIMITATION,
      NEGLIGENCE) OR OTHERWISE FOR ANY DIRECT, SPECIAL, INDIRECT,
      INCIDENTAL, CONSEQUENTIAL, PUNITIVE, EXEMPLARY, OR OTHER LOSSES,
      COSTS, EXPENSES, OR DAMAGES ARISING OUT OF THIS PUBLIC LICENSE OR
      USE OF THE LICENSED MATERIAL, EVEN IF THE LICENSOR HAS BEEN
      ADVISED OF THE POSSIBILITY OF SUCH LOSSES, COSTS, EXPENSES, OR
      DAMAGES. WHERE A LIMITATION OF LIABILITY IS NOT ALLOWED IN FULL OR
      IN PART, THIS LIMITATION MAY NOT APPLY TO YOU.
 .
   c. The disclaimer of warranties and limitation of liability provided
      above shall be interpreted in a manner that, to the extent
      possible, most closely approximates an absolute disclaimer and
      waiver of all liability.
 .
 .
 Section 6 -- Term and Termination.
 .
   a. This Public License applies for the term of the Copyright and
      Similar Rights licensed here. However, if You fail to comply with
      this Public License, then Your rights under this Public License
      terminate automatically.
 .
   b. Where Your right to use the Licensed Material has terminated under
      Section 6(a), it reinstates:
 .
        1. automatically as of the date the violation is cured, provided
           it is cured within 30 days of Your discovery of the
           violation; or
 .
        2. upon express reinstatement by the Licensor.
 .
      For the avoidance of doubt, this Section 6(b) does not affect any
      right the Licensor may have to seek remedies for Your violations
      of this Public License.
 .
   c. For the avoidance of doubt, the Licensor may also offer the
      Licensed Material under separate terms or conditions or stop
      distributing the Licensed Material at any time; however, doing so
      will not terminate this Public License.
 .
   d. Sections 1, 5, 6, 7, and 8 survive termination of this Public
      License.
 .
 .
 Section 7 -- Other Terms and Conditions.
 .
   a. The Licensor shall not be bound by any additional or different
      terms or conditions communicated by You unless expressly agreed.
 .
   b. Any arrangements, understandings, or agreements regarding the
      Licensed Material not stated herein are separate from and
      independent of the terms and conditions of this Public License.
 .
 .
 Section 8 -- Interpretation.
 .
   a. For the avoidance of doubt, this Public License does not, and
      shall not be interpreted to, reduce, limit, restrict, or impose
      conditions on any use of the Licensed Material that could lawfully
      be made without permission under this Public License.
 .
   b. To the extent possible, if any provision of this Public License is
      deemed unenforceable, it shall be automatically reformed to the
      minimum extent necessary to make it enforceable. If the provision
      cannot be reformed, it shall be severed from this Public License
      without affecting the enforceability of the remaining terms and
      conditions.
 .
   c. No term or condition of this Public License will be waived and no
      failure to comply consented to unless expressly agreed to by the
      Licensor.
 .
   d. Nothing in this Public License constitutes or may be interpreted
      as a limitation upon, or waiver of, any privileges and immunities
      that apply to the Licensor or You, including from the legal
      processes of any jurisdiction or authority.
 .
 .
 =======================================================================
 .
 Creative Commons is not a party to its public
 licenses. Notwithstanding, Creative Commons may elect to apply one of
 its public licenses to material it publishes and in those instances
 will be considered the “Licensor.” The text of the Creative Commons
 public licenses is dedicated to the public domain under the CC0 Public
 Domain Dedication. Except for the limited purpose of indicating that
 material is shared under a Creative Commons public license or as
 otherwise permitted by the Creative Commons policies published at
 creativecommons.org/policies, Creative Commons does not authorize the
 use of the trademark "Creative Commons" or any other trademark or logo
 of Creative Commons without its prior written consent including,
 without limitation, in connection with any unauthorized modifications
 to any of its public licenses or any other arrangements,
 understandings, or agreements concerning use of licensed material. For
 the avoidance of doubt, this paragraph does not form part of the
 public licenses.
 .
 Creative Commons may be contacted at creativecommons.org.)notice"},
        {"Minizip", "libminizip1",
R"notice(Format: http://www.debian.org/doc/packaging-manuals/copyright-format/1.0
Upstream-Name: minizip
Source: http://www.winimage.com/zLibDll/minizip.html

Files: *
Copyright:
 Copyright (C) 1998-2010 Gilles Vollant <info@winimage.com>
 Copyright (C) 2007-2008 Even Rouault
 Copyright (C) 2010 Daniel Borca
 Copyright (C) 2009-2010 Mathias Svensson <mathias@result42.com>
License: zlib

Files: debian/minizip.1
Copyright: 
 Copyright (C) Mark Brown <broonie@sirena.org.uk>
License: zlib

Files: debian/miniunzip.1
Copyright: 
 Copyright (C) Mark Brown <broonie@sirena.org.uk>
 Copyright (C) Dirk Eddelbuettel <edd@debian.org>.
License: zlib

Files: debian/*
Copyright:
 Copyright (C) 2014 Michael Gilbert <mgilbert@debian.org>
License: zlib

License: zlib
 This software is provided 'as-is', without any express or implied
 warranty.  In no event will the authors be held liable for any damages
 arising from the use of this software.
 .
 Permission is granted to anyone to use this software for any purpose,
 including commercial applications, and to alter it and redistribute it
 freely, subject to the following restrictions:
 .
 1. The origin of this software must not be misrepresented; you must not 
    claim that you wrote the original software. If you use this software
    in a product, an acknowledgment in the product documentation would be
    appreciated but is not required.
 2. Altered source versions must be plainly marked as such, and must not be
    misrepresented as being the original software.
 3. This notice may not be removed or altered from any source distribution.)notice"},
        {"libglvnd (OpenGL, GLX, EGL)", "libglvnd0",
R"notice(Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: libglvnd
Source: https://gitlab.freedesktop.org/glvnd/libglvnd

Files:		*
Copyright:	2013-2017 NVIDIA Corporation
 		2007-2013 VMware, Inc
 		2010 Intel Corporation
 		2010 Francisco Jerez
 		2007-2012 The Khronos Group Inc
 		1999-2006 Brian Paul
 		2010 LunarG Inc
 		2009 Dave Gamble
License:	MIT

Files:		include/GLES/egl.h
 		include/GLES/glplatform.h
 		include/GLES2/gl2platform.h
 		include/GLES3/gl3platform.h
 		src/generate/xml/gl.xml
 		src/generate/xml/glx.xml
Copyright:	2008-2018 The Khronos Group Inc.
License:	Apache-2.0

Files:		m4/ax_check_enable_debug.m4
Copyright:	2011 Rhys Ulerich
 		2014-2015 Philip Withnall
License:	public-domain
 Public Domain.

Files:		m4/ax_check_link_flag.m4
Copyright:	2008 Guido U. Draheim
 		2011 Maarten Bosmans
License:	GPL-3+

Files:		m4/ax_pthread.m4
Copyright:	2008 Steven G. Johnson
 		2011 Daniel Richard G.
License:	GPL-3+

Files:		src/util/uthash/*
Copyright:	2005-2013 Troy D. Hanson
License:	BSD-1-clause

Files:		src/util/uthash/doc/userguide.html
Copyright:	2006 Troy D. Hanson
 		2006-2009 Stuart Rackham
License:	GPL

Files:		debian/*
Copyright:	2013 Timo Aaltonen <tjaalton@ubuntu.com>
License:	MIT

License: Apache-2.0
 Licensed under the Apache License, Version 2.0 (the "License");
 you may not use this file except in compliance with the License.
 You may obtain a copy of the License at
 .
     http://www.apache.org/licenses/LICENSE-2.0
 .
 Unless required by applicable law or agreed to in writing, software
 distributed under the License is distributed on an "AS IS" BASIS,
 WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
 See the License for the specific language governing permissions and
 limitations under the License.

License: MIT
 Permission is hereby granted, free of charge, to any person obtaining a
 copy of this software and associated documentation files (the
 "Software"), to deal in the Software without restriction, including
 without limitation the rights to use, copy, modify, merge, publish,
 distribute, sub license, and/or sell copies of the Software, and to
 permit persons to whom the Software is furnished to do so, subject to
 the following conditions:
 . 
 The above copyright notice and this permission notice (including the
 next paragraph) shall be included in all copies or substantial portions
 of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
 OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
 MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NON-INFRINGEMENT.
 IN NO EVENT SHALL TUNGSTEN GRAPHICS AND/OR ITS SUPPLIERS BE LIABLE FOR
 ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT,
 TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE
 SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.

License: BSD-1-clause
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions are met:
 .
    * Redistributions of source code must retain the above copyright
      notice, this list of conditions and the following disclaimer.
 .
 THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS
 IS" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED
 TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A
 PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT OWNER
 OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL,
 EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO,
 PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR
 PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF
 LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING
 NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS
 SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.

License: GPL
 On Debian machines the full text of the GNU General Public License
 can be found in the file /usr/share/common-licenses/GPL.

License: GPL-3+
 On Debian machines the full text of the GNU General Public License
 version 3 can be found in the file /usr/share/common-licenses/GPL-3.)notice"},
        {"Xlib", "libx11-6",
R"notice(This package was downloaded from
https://xorg.freedesktop.org/releases/individual/lib/

The following is the 'standard copyright' agreed upon by most contributors,
and is currently the canonical license preferred by the X.Org Foundation.
This is a slight variant of the common MIT license form published by the
Open Source Initiative at https://opensource.org/licenses/mit-license.php

Copyright holders of new code should use this license statement where
possible, and insert their name to this list.  Please sort by surname
for people, and by the full name for other entities (e.g.  Juliusz
Chroboczek sorts before Intel Corporation sorts before Daniel Stone).

See each individual source file or directory for the license that applies
to that file.

Copyright (C) 2003-2006,2008 Jamey Sharp, Josh Triplett
Copyright © 2009 Red Hat, Inc.
Copyright 1990-1992,1999,2000,2004,2009,2010 Oracle and/or its affiliates.
All rights reserved.

Permission is hereby granted, free of charge, to any person obtaining a
copy of this software and associated documentation files (the "Software"),
to deal in the Software without restriction, including without limitation
the rights to use, copy, modify, merge, publish, distribute, sublicense,
and/or sell copies of the Software, and to permit persons to whom the
Software is furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice (including the next
paragraph) shall be included in all copies or substantial portions of the
Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.  IN NO EVENT SHALL
THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
DEALINGS IN THE SOFTWARE.)notice"},
        {"GCC runtime (libstdc++, libgcc)", "libstdc++6",
R"notice(GNU General Public License (v3 or later) with version 3.1 of the GCC
Runtime Library Exception (included in this file):

 - libgcc (libgcc/, gcc/libgcc2.[ch], gcc/unwind*, gcc/gthr*,

GCC RUNTIME LIBRARY EXCEPTION

Version 3.1, 31 March 2009

Copyright (C) 2009 Free Software Foundation, Inc. <http://fsf.org/>

Everyone is permitted to copy and distribute verbatim copies of this
license document, but changing it is not allowed.

This GCC Runtime Library Exception ("Exception") is an additional
permission under section 7 of the GNU General Public License, version
3 ("GPLv3"). It applies to a given file (the "Runtime Library") that
bears a notice placed by the copyright holder of the file stating that
the file is governed by GPLv3 along with this Exception.

When you use GCC to compile a program, GCC may combine portions of
certain GCC header files and runtime libraries with the compiled
program. The purpose of this Exception is to allow compilation of
non-GPL (including proprietary) programs to use, in this way, the
header files and runtime libraries covered by this Exception.

0. Definitions.

A file is an "Independent Module" if it either requires the Runtime
Library for execution after a Compilation Process, or makes use of an
interface provided by the Runtime Library, but is not otherwise based
on the Runtime Library.

"GCC" means a version of the GNU Compiler Collection, with or without
modifications, governed by version 3 (or a specified later version) of
the GNU General Public License (GPL) with the option of using any
subsequent versions published by the FSF.

"GPL-compatible Software" is software whose conditions of propagation,
modification and use would permit combination with GCC in accord with
the license of GCC.

"Target Code" refers to output from any compiler for a real or virtual
target processor architecture, in executable form or suitable for
input to an assembler, loader, linker and/or execution
phase. Notwithstanding that, Target Code does not include data in any
format that is used as a compiler intermediate representation, or used
for producing a compiler intermediate representation.

The "Compilation Process" transforms code entirely represented in
non-intermediate languages designed for human-written code, and/or in
Java Virtual Machine byte code, into Target Code. Thus, for example,
use of source code generators and preprocessors need not be considered
part of the Compilation Process, since the Compilation Process can be
understood as starting with the output of the generators or
preprocessors.

A Compilation Process is "Eligible" if it is done using GCC, alone or
with other GPL-compatible software, or if it is done without using any
work based on GCC. For example, using non-GPL-compatible Software to
optimize any GCC intermediate representations would not qualify as an
Eligible Compilation Process.

1. Grant of Additional Permission.

You have permission to propagate a work of Target Code formed by
combining the Runtime Library with Independent Modules, even if such
propagation would otherwise violate the terms of GPLv3, provided that
all Target Code was generated by Eligible Compilation Processes. You
may then convey such a combination under terms of your choice,
consistent with the licensing of the Independent Modules.

2. No Weakening of GCC Copyleft.

The availability of this Exception does not imply any general
presumption that third-party software is unaffected by the copyleft
requirements of the license of GCC.)notice"},
        {"GNU C Library", "libc6",
R"notice(This is the Debian prepackaged version of the GNU C Library version 2.23.

It was put together by the GNU Libc Maintainers <debian-glibc@lists.debian.org>
from <https://sourceware.org/git/glibc.git>

* Most of the GNU C library is under the following copyright:

    Copyright (C) 1991-2015 Free Software Foundation, Inc.

    The GNU C Library is free software; you can redistribute it and/or
    modify it under the terms of the GNU Lesser General Public
    License as published by the Free Software Foundation; either
    version 2.1 of the License, or (at your option) any later version.

    The GNU C Library is distributed in the hope that it will be useful,
    but WITHOUT ANY WARRANTY; without even the implied warranty of
    MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
    Lesser General Public License for more details.

    You should have received a copy of the GNU Lesser General Public
    License along with the GNU C Library; if not, write to the Free
    Software Foundation, Inc., 51 Franklin St, Fifth Floor, Boston, MA
    02110-1301 USA)notice"},
    };
    return list;
}

}  // namespace vantrel
