#!/usr/bin/perl
# Lists the keys of every tag of a compound index as Perl's XBase::Index
# reads them, one line "TAG<TAB>key<TAB>record" per key, in the tag's own
# order (descending tags reversed). Key types come from the table beside
# the index (a key that is not a field is text): character keys print
# without trailing blanks, numeric keys with four decimals, date keys as
# Julian day numbers. A tag with a
# for-condition first gets a line "TAG<TAB>FOR<TAB>condition".
# Usage: cdx_keys.pl file.cdx file.dbf
use strict;
use warnings;
use XBase;
use XBase::Index;

my ($cdx, $dbf) = @ARGV;
die "usage: cdx_keys.pl file.cdx file.dbf\n" unless defined $dbf;
my $table = XBase->new($dbf) or die "cannot open $dbf: " . XBase->errstr;
# Opening the file opens its first tag too, which needs a type.
my $top = XBase::Index->new($cdx, type => 'C') or die "cannot open $cdx: " . XBase::Index->errstr;
binmode STDOUT;

for my $tag ($top->tags) {
    my $probe = XBase::Index->new($cdx, tag => $tag, type => 'C')
        or die "cannot open tag $tag: " . XBase::Index->errstr;
    my $type = $table->field_type($probe->{'key_string'});
    # XBase::Index decodes dates through Time::JulianDay, which Debian ships
    # apart; read them as the numbers they are stored as. A key expression
    # other than a field (STR(...)+..., UPPER(...)) gives text keys.
    my $idx = !defined $type ? XBase::Index->new($cdx, tag => $tag, type => 'C')
        : $type eq 'D' ? XBase::Index->new($cdx, tag => $tag, type => 'N')
        : XBase::Index->new($cdx, tag => $tag, dbf => $table);
    $type = 'C' unless defined $type;
    die "cannot open tag $tag: " . XBase::Index->errstr unless $idx;
    my @rows;
    $idx->prepare_select;
    while (my ($key, $rec) = $idx->fetch) {
        if ($type eq 'D') {
            $key = sprintf('%.0f', $key);
        } elsif ($type eq 'N') {
            $key = sprintf('%.4f', $key);
        } else {
            $key =~ s/ +$//;
        }
        push @rows, "$tag\t$key\t$rec\n";
    }
    @rows = reverse @rows if $idx->{'sort_order'};
    my $for = $idx->{'for_string'};
    print "$tag\tFOR\t$for\n" if defined $for && length $for;
    print @rows;
}
