# fish completion for quillon-convert: options, profile names (from
# --list-profiles), the values of the options that take a few, folders after
# -o, and files and folders everywhere else.

function __quillon_convert_profiles
    # Profiles are listed two blanks in under their group; the default one is marked.
    command quillon-convert --list-profiles 2>/dev/null |
        string match -r '^  .*' | string replace -r '^  ' '' | string replace -r '  \(default\)$' ''
end

complete -c quillon-convert -s p -l profile -x -a '(__quillon_convert_profiles)' -d 'profile to use'
complete -c quillon-convert -s o -l output -x -a '(__fish_complete_directories)' -d 'output folder'
complete -c quillon-convert -l start -x -d 'convert from HH:MM:SS on'
complete -c quillon-convert -l end -x -d 'convert up to HH:MM:SS'
complete -c quillon-convert -l sample-rate -x -d "one of the profile's sample rates"
complete -c quillon-convert -l channels -x -d "one of the profile's channel counts"
complete -c quillon-convert -l bitrate -x -d "one of the profile's bitrates"
complete -c quillon-convert -l codec -x -d "one of the profile's audio codecs"
complete -c quillon-convert -l volume -x -a '25 50 75 100 150 200 250 300 400' -d 'volume in percent'
complete -c quillon-convert -s j -l jobs -x -d 'files converted at once'
complete -c quillon-convert -l loudness -x -a '-23 -16 -14' -d 'even loudness in LUFS'
complete -c quillon-convert -l loudness-album -d 'one gain for each album'
complete -c quillon-convert -l replaygain-only -d 'FLAC outputs get ReplayGain tags'
complete -c quillon-convert -l probe -d 'check every file before it converts'
complete -c quillon-convert -l no-cover -d 'leave cover pictures out'
complete -c quillon-convert -l keep-folders -d 'keep the folders below each given folder'
complete -c quillon-convert -l name -x -d 'name outputs from their tags'
complete -c quillon-convert -l existing -x -a 'rename skip' -d 'when an output exists'
complete -c quillon-convert -l lease -x -d "seconds before another machine's claim is taken over"
complete -c quillon-convert -l from-list -r -F -d 'read the files from a list'
complete -c quillon-convert -s 0 -l null -d "the list's names end with NUL"
complete -c quillon-convert -l json -d 'one JSON line a file'
complete -c quillon-convert -l list-profiles -d 'list the profiles and exit'
complete -c quillon-convert -s q -l quiet -d 'print errors only'
complete -c quillon-convert -s h -l help -d 'show the help and exit'
complete -c quillon-convert -l version -d 'show the version and exit'
